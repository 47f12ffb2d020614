import type { Category, Entry, MonthKey } from "@/web/data/records";
import { ownerLabel } from "@/web/ui/elements/ownerLabel";
import { currencyOf } from "@/web/ui/money/currencies";

type Translate = (key: string) => string;

export interface MonthCsvInput {
  entries: readonly Entry[];
  categories: readonly Category[];
  /** The household currency: amounts are written with exactly its decimals. */
  currency: string;
  partnerName: string | null;
  /** The interface language's translator, for the header, kinds and owners. */
  t: Translate;
}

const KIND_TEXT = { expense: "지출", income: "수입", saving: "저축" } as const;
const HEADER = ["날짜", "시간", "종류", "이름", "카테고리", "누구", "금액", "메모"] as const;

/** The byte-order mark spreadsheet programs need to read the file as UTF-8. */
export const CSV_BOM = "\uFEFF";
export const CSV_TYPE = "text/csv;charset=utf-8";

export function csvFileName(month: MonthKey): string {
  return `bilvaro-${month}.csv`;
}

/**
 * Text people typed (names, memos, categories, the partner's name) goes into a
 * file that spreadsheets open. One starting with a formula sign, a tab or a
 * carriage return gets a leading apostrophe, so it stays text and never runs.
 */
export function spreadsheetSafe(text: string): string {
  return /^[=+\-@\t\r]/.test(text) ? `'${text}` : text;
}

/** Quoted when it holds a quote, a comma or a line break; inner quotes doubled. */
export function csvField(text: string): string {
  return /[",\n\r]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

/** Date, then time; an entry without a time comes before the timed ones of its day. */
const sortKey = (entry: Entry) => `${entry.date}${entry.time ?? ""}`;

/** The month's entries as CSV text (without the byte-order mark): a header row, then one row per entry. */
export function buildMonthCsv({
  entries,
  categories,
  currency,
  partnerName,
  t,
}: MonthCsvInput): string {
  const names = new Map(categories.map((category) => [category.id, category.name]));
  const { decimals } = currencyOf(currency);
  const rows = [...entries]
    .sort((a, b) => (sortKey(a) < sortKey(b) ? -1 : sortKey(a) > sortKey(b) ? 1 : 0))
    .map((entry) => [
      entry.date,
      entry.time ?? "",
      t(KIND_TEXT[entry.kind]),
      spreadsheetSafe(entry.name),
      spreadsheetSafe((entry.categoryId && names.get(entry.categoryId)) || ""),
      spreadsheetSafe(ownerLabel(entry.who, partnerName, t)),
      entry.amount.toFixed(decimals),
      spreadsheetSafe(entry.memo),
    ]);
  return [HEADER.map((key) => t(key)), ...rows]
    .map((row) => row.map(csvField).join(","))
    .join("\r\n");
}
