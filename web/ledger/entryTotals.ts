import { daysInMonth } from "./calendar";
import type { LedgerEntry, MonthKey } from "./ledgerRecords";

/** Sums and breakdowns of a month's entries. Plain double arithmetic; display rounds. */

export function sumAmounts(records: readonly { amount: number }[]): number {
  let sum = 0;
  for (const record of records) sum += record.amount;
  return sum;
}

export function isUnsorted(entry: Pick<LedgerEntry, "kind" | "categoryId">): boolean {
  return entry.kind === "expense" && entry.categoryId === null;
}

/** Income counts as money in (+); expense and saving as money out (−). */
export function signedAmount(entry: Pick<LedgerEntry, "kind" | "amount">): number {
  return entry.kind === "income" ? entry.amount : -entry.amount;
}

/** Lookup by id; a later duplicate replaces an earlier one. */
export function indexById<T extends { id: string }>(records: readonly T[]): Map<string, T> {
  return new Map(records.map((record) => [record.id, record]));
}

export interface MonthTotals {
  spent: number;
  spentCount: number;
  income: number;
  incomeCount: number;
  saving: number;
  /** Number (not amount) of expenses without a category. */
  unsorted: number;
}

export function monthTotals(entries: readonly LedgerEntry[]): MonthTotals {
  const totals: MonthTotals = {
    spent: 0,
    spentCount: 0,
    income: 0,
    incomeCount: 0,
    saving: 0,
    unsorted: 0,
  };
  for (const entry of entries) {
    if (entry.kind === "expense") {
      totals.spent += entry.amount;
      totals.spentCount += 1;
      if (entry.categoryId === null) totals.unsorted += 1;
    } else if (entry.kind === "income") {
      totals.income += entry.amount;
      totals.incomeCount += 1;
    } else {
      totals.saving += entry.amount;
    }
  }
  return totals;
}

/**
 * Day-to-day spending of one month, one amount per day (index 0 is day 1):
 * expenses only, and not those recorded by fixed costs.
 */
export function dailySpending(entries: readonly LedgerEntry[], month: MonthKey): number[] {
  const perDay = new Array<number>(daysInMonth(month)).fill(0);
  for (const entry of entries) {
    if (entry.kind !== "expense" || entry.fixedId) continue;
    const index = Number(entry.date.slice(8, 10)) - 1;
    if (index >= 0 && index < perDay.length) perDay[index] = (perDay[index] ?? 0) + entry.amount;
  }
  return perDay;
}

export interface WhoSplit {
  both: number;
  me: number;
  partner: number;
}

export function whoSplit(entries: readonly LedgerEntry[]): WhoSplit {
  const split: WhoSplit = { both: 0, me: 0, partner: 0 };
  for (const entry of entries) {
    if (entry.kind === "expense") split[entry.who] += entry.amount;
  }
  return split;
}

/** Expense totals by category id in first-met order; "" collects expenses without one. */
export function categoryTotals(entries: readonly LedgerEntry[]): Map<string, number> {
  const totals = new Map<string, number>();
  for (const entry of entries) {
    if (entry.kind !== "expense") continue;
    const key = entry.categoryId ?? "";
    totals.set(key, (totals.get(key) ?? 0) + entry.amount);
  }
  return totals;
}

/** Expenses that fixed costs recorded. */
export function fixedSpent(entries: readonly LedgerEntry[]): number {
  let sum = 0;
  for (const entry of entries) {
    if (entry.kind === "expense" && entry.fixedId) sum += entry.amount;
  }
  return sum;
}
