import type { Metadata } from "next";
import { KindList } from "@/web/ui/ledger/KindList";

export const metadata: Metadata = { title: "저축" };

export default function SavingPage() {
  return <KindList kind="saving" />;
}
