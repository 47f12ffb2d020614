/**
 * The fields of entries and fixed costs that the month arithmetic reads. The data
 * layer's full records carry these and more, so they can be passed as they are.
 */

/** Year and month, "2026-03"; string order is calendar order. */
export type MonthKey = string;
/** Year, month and day, "2026-03-09"; its first seven characters are its MonthKey. */
export type DayKey = string;

export type EntryKind = "expense" | "income" | "saving";
export type Who = "me" | "partner" | "both";

export interface LedgerEntry {
  id: string;
  kind: EntryKind;
  /** Positive, in the household currency; the kind gives the sign. */
  amount: number;
  categoryId: string | null;
  who: Who;
  date: DayKey;
  /** The fixed cost that produced the entry, if any. */
  fixedId: string | null;
}

export interface LedgerFixedCost {
  amount: number;
  /** "monthly", "weekly", "yearly"; any other value repeats daily. */
  frequency: string;
  nextDate: DayKey;
  /** This month's occurrence is already paid. */
  paid: boolean;
  /** Day of the month it falls on. */
  day: number;
}
