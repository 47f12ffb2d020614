import { monthOfDay } from "../../ledger/calendar";
import { isUnsorted, sumAmounts } from "../../ledger/entryTotals";
import type { Category, Entry, MonthKey } from "../records";

/** The most entries a search returns. */
export const SEARCH_LIMIT = 200;

export function entriesOfMonth(entries: readonly Entry[], month: MonthKey): Entry[] {
  return entries.filter((entry) => monthOfDay(entry.date) === month);
}

/** Newest first: by date, then by time of day, an entry without a time last on its date. */
function newestFirst(a: Entry, b: Entry): number {
  if (a.date !== b.date) return a.date < b.date ? 1 : -1;
  const timeA = a.time ?? "";
  const timeB = b.time ?? "";
  if (timeA === timeB) return 0;
  return timeA < timeB ? 1 : -1;
}

export function unsortedEntries(entries: readonly Entry[]): Entry[] {
  return entries.filter(isUnsorted).sort(newestFirst);
}

/** Entries whose name or memo contains the trimmed text, ignoring case; none for blank text. */
export function searchEntries(entries: readonly Entry[], text: string): Entry[] {
  const needle = text.trim().toLowerCase();
  if (needle === "") return [];
  return entries
    .filter(
      (entry) =>
        entry.name.toLowerCase().includes(needle) || entry.memo.toLowerCase().includes(needle),
    )
    .sort(newestFirst)
    .slice(0, SEARCH_LIMIT);
}

/** By `order`; equal orders (different kinds) keep their stored order. */
export function categoriesInOrder(categories: readonly Category[]): Category[] {
  return [...categories].sort((a, b) => a.order - b.order);
}

export function monthSpent(entries: readonly Entry[], month: MonthKey): number {
  return sumAmounts(
    entries.filter((entry) => entry.kind === "expense" && monthOfDay(entry.date) === month),
  );
}
