import type { Metadata } from "next";
import { KindScreen } from "@/web/ui/ledger/LedgerScreen";

export const metadata: Metadata = { title: "저축" };

export default function SavingPage() {
  return <KindScreen kind="saving" />;
}
