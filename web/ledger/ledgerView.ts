import { monthDayOf, noonOf, shiftMonth } from "./calendar";
import { indexById, isUnsorted, type MonthTotals, monthTotals, signedAmount } from "./entryTotals";
import type { Category, DayKey, Entry, EntryKind, Household, MonthKey, Who } from "./ledgerRecords";

/**
 * What the ledger screens show, computed from the month's entries and the
 * categories: rows, the filter, grouping by day, the sorting inbox's items and
 * the choice lists and labels the list and the detail share. Pure functions;
 * the hooks in the screens feed them from the data source.
 */

/** Option value of the filter menus meaning "no filter". */
export const ALL = "__all";
/** Category filter value keeping only expenses without a category. */
export const UNSORTED = "__unsorted";
/** Separator of composite labels. */
export const DOT = " · ";

export interface LedgerFilter {
  query: string;
  who: Who | null;
  categoryId: string | null;
  kind: EntryKind | null;
}

export const NO_FILTER: LedgerFilter = { query: "", who: null, categoryId: null, kind: null };

export interface LedgerRow {
  entry: Entry;
  category: Category | null;
  icon: string;
  unsorted: boolean;
  value: number;
}

export interface LedgerDay {
  date: DayKey;
  rows: LedgerRow[];
  total: number;
}

export interface LedgerMonthView {
  totals: MonthTotals;
  unsorted: number;
  days: LedgerDay[];
  rows: LedgerRow[];
  monthEmpty: boolean;
  byId: Map<string, LedgerRow>;
  categories: Category[];
}

export interface LedgerSearchView {
  rows: LedgerRow[];
  filteredTotal: number;
  filteredCount: number;
  byId: Map<string, LedgerRow>;
}

function iconOf(entry: Entry, category: Category | null, unsorted: boolean): string {
  if (unsorted) return "q";
  if (category) return category.icon;
  if (entry.kind === "income") return "down";
  if (entry.kind === "saving") return "bag2";
  return "q";
}

export function toRow(entry: Entry, categories: ReadonlyMap<string, Category>): LedgerRow {
  const category = entry.categoryId === null ? null : (categories.get(entry.categoryId) ?? null);
  const unsorted = isUnsorted(entry);
  return {
    entry,
    category,
    icon: iconOf(entry, category, unsorted),
    unsorted,
    value: signedAmount(entry),
  };
}

/** Expense categories first, then the others; each group ascending by `order`. */
export function sortCategories(categories: readonly Category[]): Category[] {
  const rank = (category: Category) => (category.kind === "expense" ? 0 : 1);
  return [...categories].sort((a, b) => rank(a) - rank(b) || a.order - b.order);
}

/**
 * The number a query stands for, when it is one: commas, white space and the
 * currency marks 원, $ and ¥ dropped, digits with an optional decimal part.
 */
export function numberQuery(q: string): string | null {
  const bare = q.replace(/[,\s원$¥]/g, "");
  return /^\d+(\.\d+)?$/.test(bare) ? bare : null;
}

/** True when the row matches the words typed: name, memo, category name or amount digits. */
export function matchesQuery(row: LedgerRow, query: string): boolean {
  const q = query.trim().toLowerCase();
  if (q === "") return true;
  const { entry, category } = row;
  if (entry.name.toLowerCase().includes(q)) return true;
  if (entry.memo.toLowerCase().includes(q)) return true;
  if (category?.name.toLowerCase().includes(q)) return true;
  const digits = numberQuery(q);
  return digits !== null && String(entry.amount).includes(digits);
}

export function keepRow(row: LedgerRow, filter: LedgerFilter): boolean {
  const { entry } = row;
  if (filter.kind !== null && entry.kind !== filter.kind) return false;
  if (filter.who !== null && entry.who !== filter.who) return false;
  if (filter.categoryId === UNSORTED) {
    if (!row.unsorted) return false;
  } else if (filter.categoryId !== null && entry.categoryId !== filter.categoryId) {
    return false;
  }
  return matchesQuery(row, filter.query);
}

/** Rows grouped by date, newest day first; rows of a day keep their given order. */
export function groupByDay(rows: readonly LedgerRow[]): LedgerDay[] {
  const byDate = new Map<DayKey, LedgerDay>();
  for (const row of rows) {
    let day = byDate.get(row.entry.date);
    if (!day) {
      day = { date: row.entry.date, rows: [], total: 0 };
      byDate.set(row.entry.date, day);
    }
    day.rows.push(row);
    day.total += row.value;
  }
  return [...byDate.values()].sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

export function buildMonthView(
  entries: readonly Entry[],
  categories: readonly Category[],
  filter: LedgerFilter,
  unsortedListLength?: number,
): LedgerMonthView {
  const categoryIndex = indexById(categories);
  const all = entries.map((entry) => toRow(entry, categoryIndex));
  const totals = monthTotals(entries);
  const days = groupByDay(all.filter((row) => keepRow(row, filter)));
  return {
    totals,
    unsorted: unsortedListLength ?? totals.unsorted,
    days,
    rows: days.flatMap((day) => day.rows),
    monthEmpty: entries.length === 0,
    byId: new Map(all.map((row) => [row.entry.id, row])),
    categories: sortCategories(categories),
  };
}

export function buildSearchView(
  entries: readonly Entry[],
  categories: readonly Category[],
  who: Who | null,
): LedgerSearchView {
  const categoryIndex = indexById(categories);
  const all = entries.map((entry) => toRow(entry, categoryIndex));
  const rows = who === null ? all : all.filter((row) => row.entry.who === who);
  let filteredTotal = 0;
  for (const row of rows) filteredTotal += row.value;
  return {
    rows,
    filteredTotal,
    filteredCount: rows.length,
    byId: new Map(all.map((row) => [row.entry.id, row])),
  };
}

/**
 * The kind whose categories a bulk category change offers: the selected rows'
 * kind when they share one, else expense. The change applies to that kind only.
 */
export function bulkCategoryKind(rows: readonly LedgerRow[]): EntryKind {
  const kinds = new Set(rows.map((row) => row.entry.kind));
  const [only] = kinds;
  return kinds.size === 1 && only ? only : "expense";
}

/** The selected ids still among the month's entries (hidden by the filter or not). */
export function keepSelected(
  selected: ReadonlySet<string>,
  byId: ReadonlyMap<string, unknown>,
): Set<string> {
  return new Set([...selected].filter((id) => byId.has(id)));
}

// Sorting inbox

export interface SortItem {
  entry: Entry;
  choices: Category[];
  suggested: string | null;
}

export interface SortView {
  items: SortItem[];
  categories: Category[];
}

export function expenseCategories(categories: readonly Category[]): Category[] {
  return categories.filter((c) => c.kind === "expense").sort((a, b) => a.order - b.order);
}

export function buildSortView(
  unsorted: readonly Entry[],
  categories: readonly Category[],
): SortView {
  const expense = expenseCategories(categories);
  const index = indexById(expense);
  const items = unsorted
    .map((entry, position) => ({ entry, position }))
    .filter(({ entry }) => isUnsorted(entry))
    .sort(
      (a, b) =>
        (a.entry.date < b.entry.date ? 1 : a.entry.date > b.entry.date ? -1 : 0) ||
        a.position - b.position,
    )
    .map(({ entry }) => {
      const first: Category[] = [];
      for (const id of entry.suggestedCategoryIds ?? []) {
        const category = index.get(id);
        if (category && !first.includes(category)) first.push(category);
      }
      const choices = [...first, ...expense.filter((c) => !first.includes(c))];
      return { entry, choices, suggested: choices[0]?.id ?? null };
    });
  return { items, categories: expense };
}

// Choice lists and labels

type Translate = (key: string, params?: Readonly<Record<string, string | number>>) => string;

export function whoChoices(hasPartner: boolean): Who[] {
  return hasPartner ? ["me", "partner", "both"] : ["me"];
}

export function whoFilterChoices(hasPartner: boolean): (Who | null)[] {
  return [null, ...whoChoices(hasPartner)];
}

/** The current month and the 11 before it, newest first. */
export function monthChoices(current: MonthKey): MonthKey[] {
  return Array.from({ length: 12 }, (_, n) => shiftMonth(current, -n));
}

export function monthChoiceLabel(month: MonthKey, t: Translate): string {
  return t("{y}년 {m}월", { y: Number(month.slice(0, 4)), m: Number(month.slice(5, 7)) });
}

export function categoryChoices(
  categories: readonly Category[],
  kind: EntryKind = "expense",
): Category[] {
  return categories.filter((category) => category.kind === kind);
}

/** Expense: the category's display name (empty without one); income and saving: the kind's name. */
export function rowTitle(
  kind: EntryKind,
  category: Category | null,
  t: Translate,
  label: (name: string) => string,
): string {
  if (kind === "income") return t("수입");
  if (kind === "saving") return t("저축");
  return category ? label(category.name) : "";
}

export type IntlTag = "ko-KR" | "en-US";

/** "오늘" or "{m}월 {d}일"; the long form adds the weekday and, for today, "· 오늘". */
export function dayLabel(
  date: DayKey,
  long: boolean,
  today: DayKey,
  t: Translate,
  tag: IntlTag,
): string {
  const isToday = date === today;
  if (!long && isToday) return t("오늘");
  const { m, d } = monthDayOf(date);
  const short = t("{m}월 {d}일", { m, d });
  if (!long) return short;
  const weekday = new Intl.DateTimeFormat(tag, { weekday: "long" }).format(noonOf(date));
  const text = `${short} ${weekday}`;
  return isToday ? `${text}${DOT}${t("오늘")}` : text;
}

/** "HH:MM" in the interface locale (hour numeric, minutes two-digit); empty for none. */
export function timeLabel(time: string | null, tag: IntlTag): string {
  if (!time) return "";
  const [hours, minutes] = time.split(":").map(Number);
  if (hours === undefined || minutes === undefined || Number.isNaN(hours + minutes)) return "";
  const moment = new Date(2000, 0, 1, hours, minutes);
  return new Intl.DateTimeFormat(tag, { hour: "numeric", minute: "2-digit" }).format(moment);
}

/** "나" for the signed-in member, else the member's name; empty when unknown. */
export function memberName(household: Household | undefined, id: string, t: Translate): string {
  const member = household?.members.find((m) => m.id === id);
  if (!member) return "";
  return member.isMe ? t("나") : member.name;
}
