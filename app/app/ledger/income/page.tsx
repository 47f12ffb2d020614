import type { Metadata } from "next";
import { KindList } from "@/web/ui/ledger/KindList";

export const metadata: Metadata = { title: "수입" };

export default function IncomePage() {
  return <KindList kind="income" />;
}
