import type { Metadata } from "next";
import { KindList } from "@/web/ui/ledger/KindList";

export const metadata: Metadata = { title: "지출" };

export default function ExpensePage() {
  return <KindList kind="expense" />;
}
