import { create } from "zustand";
import type { MonthKey } from "@/web/data/records";

/** The month both layouts of the month ledger show; null is the current month. */
export const useLedgerMonthKey = create<{ month: MonthKey | null }>(() => ({ month: null }));
