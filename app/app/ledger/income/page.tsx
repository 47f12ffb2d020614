import type { Metadata } from "next";
import { KindScreen } from "@/web/ui/ledger/LedgerScreen";

export const metadata: Metadata = { title: "수입" };

export default function IncomePage() {
  return <KindScreen kind="income" />;
}
