"use client";

import { useIsWide } from "@/web/ui/frame/useIsWide";
import { NarrowLedger } from "./NarrowLedger";
import { WideLedger } from "./WideLedger";

/** The month ledger, switching live between its wide and narrow layouts. */
export function LedgerScreen() {
  return useIsWide() ? <WideLedger /> : <NarrowLedger />;
}
