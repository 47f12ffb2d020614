import type { Metadata } from "next";
import { KindScreen } from "@/web/ui/ledger/LedgerScreen";

export const metadata: Metadata = { title: "지출" };

export default function ExpensePage() {
  return <KindScreen kind="expense" />;
}
