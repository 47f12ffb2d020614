import type { Metadata } from "next";
import { LedgerScreen } from "@/web/ui/ledger/LedgerScreen";

export const metadata: Metadata = { title: "내역" };

export default function LedgerPage() {
  return <LedgerScreen />;
}
