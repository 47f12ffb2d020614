import type { DayKey, EntryKind, Who } from "@/web/ledger/ledgerRecords";
import type { ParsedLine } from "./parseLine";

/**
 * The quick-add sheet's rules that need no React: own amounts, category fit,
 * frequent items, the wide form's effective values and the saved name.
 */

export const KINDS: readonly EntryKind[] = ["expense", "income", "saving"];
export const KIND_LABELS: Readonly<Record<EntryKind, string>> = {
  expense: "지출",
  income: "수입",
  saving: "저축",
};
export const NO_CATEGORY = "__none";
export const PICK_DAY = "pick";
export const FREQUENT_LIMIT = 8;

export interface OwnAmountSource {
  amount: number;
  original: { amount: number; currency: string } | null;
}

export interface OwnAmount {
  amount: number;
  currency: string;
}

/** An amount recorded in another currency is shown and edited in that currency. */
export function ownAmountOf(record: OwnAmountSource, householdCurrency: string): OwnAmount {
  return record.original
    ? { amount: record.original.amount, currency: record.original.currency }
    : { amount: record.amount, currency: householdCurrency };
}

export interface KindedCategory {
  id: string;
  name: string;
  kind: EntryKind;
  order: number;
}

/** The categories of one kind, by their order (equal orders keep the given order). */
export function categoriesOf<C extends KindedCategory>(
  categories: readonly C[],
  kind: EntryKind,
): C[] {
  return categories.filter((c) => c.kind === kind).sort((a, b) => a.order - b.order);
}

export function categoryFits(
  categories: readonly KindedCategory[],
  kind: EntryKind,
  id: string | null,
): boolean {
  return id === null || id === "" || categories.some((c) => c.id === id && c.kind === kind);
}

export interface HistoryEntry extends OwnAmountSource {
  id: string;
  kind: EntryKind;
  name: string;
  categoryId: string | null;
  who: Who;
  date: DayKey;
}

export interface FrequentItem extends OwnAmountSource {
  name: string;
  categoryId: string | null;
  who: Who;
}

/**
 * The frequent items of a kind. Expenses: the household presets that fit, each
 * without `original` taking it from the newest expense of the same name.
 * Income and saving: the names the history repeats most (newest entry of each
 * name speaks for it), ties by recency, at most eight. `history` is newest first.
 */
export function frequentItems(
  kind: EntryKind,
  presets: readonly FrequentItem[],
  history: readonly HistoryEntry[],
  categories: readonly KindedCategory[],
): FrequentItem[] {
  if (kind === "expense") {
    return presets
      .filter((preset) => categoryFits(categories, "expense", preset.categoryId))
      .map((preset) => {
        // The data layer maps an absent `original` to null.
        if (preset.original) return preset;
        const name = preset.name.trim();
        const newest = history.find((e) => e.kind === "expense" && e.name.trim() === name);
        return { ...preset, original: newest?.original ?? null };
      });
  }
  const groups = new Map<string, { newest: HistoryEntry; position: number; count: number }>();
  history.forEach((entry, position) => {
    const name = entry.name.trim();
    if (entry.kind !== kind || name === "" || entry.id.startsWith("temp-")) return;
    const group = groups.get(name);
    if (group) group.count += 1;
    else groups.set(name, { newest: entry, position, count: 1 });
  });
  return [...groups.entries()]
    .sort(([, a], [, b]) => b.count - a.count || a.position - b.position)
    .slice(0, FREQUENT_LIMIT)
    .map(([name, { newest }]) => ({
      name,
      amount: newest.amount,
      original: newest.original,
      categoryId: newest.categoryId,
      who: newest.who,
    }));
}

/** What the wide form's cells override over the parse of the line. */
export interface Overrides {
  amount?: number;
  currency?: string;
  categoryId?: string | null;
  who?: Who;
  date?: DayKey;
  name?: string;
}

export interface EntryValues {
  kind: EntryKind;
  amount: number;
  currency: string;
  categoryId: string | null;
  who: Who;
  date: DayKey;
  name: string;
}

/** The values the wide form shows and saves: each override, else the parse, else the default. */
export function effectiveValues(
  kind: EntryKind,
  parsed: ParsedLine,
  overrides: Overrides,
  defaults: { currency: string; today: DayKey },
): EntryValues {
  return {
    kind,
    amount: overrides.amount ?? parsed.amount ?? 0,
    currency: overrides.currency ?? defaults.currency,
    categoryId: overrides.categoryId !== undefined ? overrides.categoryId : parsed.categoryId,
    who: overrides.who ?? parsed.who ?? "both",
    date: overrides.date ?? parsed.date ?? defaults.today,
    name: overrides.name ?? parsed.name,
  };
}

/** A number as plain text without exponent or grouping: 12000, 12.5. */
export function plainNumber(value: number): string {
  return value.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 });
}

/**
 * The wide form's start for an edit: the line is the name and the own amount; the
 * overrides fix what the line does not say, and the amount and name where the
 * line would read them otherwise.
 */
export function wideEditStart(
  entry: Pick<HistoryEntry, "name" | "categoryId" | "who" | "date">,
  own: OwnAmount,
  parse: (line: string, currency: string) => ParsedLine,
): { line: string; overrides: Overrides } {
  const line = `${entry.name} ${plainNumber(own.amount)}`.trim();
  const parsed = parse(line, own.currency);
  const overrides: Overrides = {
    categoryId: entry.categoryId,
    who: entry.who,
    date: entry.date,
    currency: own.currency,
  };
  if (parsed.amount !== own.amount) overrides.amount = own.amount;
  if (parsed.name !== entry.name) overrides.name = entry.name;
  return { line, overrides };
}

/**
 * The wide form's start from values another layout had (the window became
 * wide): like an edit's start, but a value still at its default is left to
 * the line, so typing an owner or a day word there still counts.
 */
export function wideCarriedStart(
  values: EntryValues,
  parse: (line: string, currency: string) => ParsedLine,
  defaults: { currency: string; today: DayKey },
): { line: string; overrides: Overrides } {
  const amount = values.amount > 0 ? plainNumber(values.amount) : "";
  const line = `${values.name} ${amount}`.trim();
  const parsed = parse(line, values.currency);
  const overrides: Overrides = {};
  if (values.categoryId !== null) overrides.categoryId = values.categoryId;
  if (values.who !== "both") overrides.who = values.who;
  if (values.date !== defaults.today) overrides.date = values.date;
  if (values.currency !== defaults.currency) overrides.currency = values.currency;
  if (values.amount > 0 && parsed.amount !== values.amount) overrides.amount = values.amount;
  if (parsed.name !== values.name) overrides.name = values.name;
  return { line, overrides };
}

/**
 * What an edit changed: the saved values compared with the entry as the form
 * started from it (not with a copy refreshed since). Only these fields are
 * sent, so a partner's change of another field made meanwhile stands. The
 * amount and its currency go together, as the backend converts them as one.
 */
export function editedFields(
  start: HistoryEntry,
  saved: EntryValues,
  householdCurrency: string,
): Partial<EntryValues> {
  const changed: Partial<EntryValues> = {};
  if (saved.kind !== start.kind) changed.kind = saved.kind;
  if (saved.name !== start.name) changed.name = saved.name;
  if (saved.categoryId !== start.categoryId) changed.categoryId = saved.categoryId;
  if (saved.who !== start.who) changed.who = saved.who;
  if (saved.date !== start.date) changed.date = saved.date;
  const own = ownAmountOf(start, householdCurrency);
  if (own.amount !== saved.amount || own.currency !== saved.currency) {
    changed.amount = saved.amount;
    changed.currency = saved.currency;
  }
  return changed;
}

/** The backend's limits of an entry: characters of its name, whole units of its amount. */
export const NAME_MAX = 100;
export const AMOUNT_MAX = 9_999_999_999;

/** Which limit the values break (the name counted as saved, trimmed, by code point), if any. */
export function brokenLimit(
  values: Pick<EntryValues, "name" | "amount">,
): "name" | "amount" | null {
  if ([...values.name.trim()].length > NAME_MAX) return "name";
  if (Math.trunc(values.amount) > AMOUNT_MAX) return "amount";
  return null;
}

/** The name an entry is saved with: typed, else its category's, else its kind's label. */
export function savedName(
  typed: string,
  categoryName: string | undefined,
  kindLabel: string,
): string {
  const trimmed = typed.trim();
  if (trimmed !== "") return trimmed;
  if (categoryName) return categoryName;
  return kindLabel;
}

const HANGUL_FIRST = 0xac00;
const HANGUL_LAST = 0xd7a3;

/**
 * The object particle after the formatted amount: "를" after a Hangul syllable
 * without a final consonant or after 2, 4, 5 or 9 (read 이, 사, 오, 구), else "을".
 */
export function objectParticle(text: string): "를" | "을" {
  const last = text.at(-1) ?? "";
  if ("2459".includes(last) && last !== "") return "를";
  const code = last.codePointAt(0) ?? 0;
  if (code >= HANGUL_FIRST && code <= HANGUL_LAST) {
    return (code - HANGUL_FIRST) % 28 === 0 ? "를" : "을";
  }
  return "을";
}

/** Cuts the fraction of amount text to `decimals` digits (and its point for none). */
export function cutFraction(text: string, decimals: number): string {
  const point = text.indexOf(".");
  if (point < 0) return text;
  return decimals === 0 ? text.slice(0, point) : text.slice(0, point + 1 + decimals);
}

/** Amount text of an own amount: whole numbers plain, others with the currency's decimals. */
export function ownAmountText(amount: number, decimals: number): string {
  if (amount <= 0) return "";
  return Number.isInteger(amount) ? String(amount) : amount.toFixed(decimals);
}
