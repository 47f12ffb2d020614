import { monthPace } from "@/web/ledger/monthPace";
import { type ParsedLine, parseLine } from "@/web/ui/quickadd/parseLine";

/**
 * The start page's preview of the app: a small household of two on a fixed day,
 * kept in memory. Nothing is saved and no request is made; a line the visitor
 * types is read by the same rules as the quick-add sheet.
 */

export type PreviewWho = "me" | "partner" | "both";
export type PreviewTab = "home" | "list" | "who";

export interface PreviewRow {
  id: string;
  day: string;
  time: string | null;
  /** Shown through the text layer: the sample's own names are dictionary keys. */
  name: string;
  /** A typed name is the visitor's own text and is never translated. */
  typed: boolean;
  amount: number;
  who: PreviewWho;
  categoryId: string | null;
}

export interface PreviewState {
  tab: PreviewTab;
  rows: PreviewRow[];
  /** This month's spending before the rows listed, by who spent it. */
  earlier: Record<PreviewWho, number>;
  /** The last line's outcome, for the live status text. */
  last: { kind: "added"; row: PreviewRow } | { kind: "noAmount" } | null;
}

/** The preview's fixed clock: a Saturday evening in the middle of the month. */
export const PREVIEW_NOW = new Date(2026, 10, 14, 19, 30);
export const PREVIEW_TODAY = "2026-11-14";
export const PREVIEW_MONTH = "2026-11";
export const PREVIEW_BUDGET = 3_000_000;
/** The rent, still due this month on the 25th. */
export const PREVIEW_RENT = { name: "월세", amount: 900_000, day: 25 } as const;

/** The display context the preview supplies to itself. */
export const PREVIEW_CONTEXT = {
  currency: "KRW",
  meName: "서연",
  partnerName: "도윤",
  partnerInitial: "도",
} as const;

export const PREVIEW_CATEGORIES = [
  { id: "c-food", name: "식비" },
  { id: "c-cafe", name: "카페" },
  { id: "c-life", name: "생활" },
  { id: "c-move", name: "교통" },
  { id: "c-date", name: "데이트" },
  { id: "c-etc", name: "기타" },
] as const;

/** Words that lend their category to a typed line ("점심 12000" is food). */
const HINTS = [
  { name: "점심", categoryId: "c-food" },
  { name: "저녁", categoryId: "c-food" },
  { name: "장보기", categoryId: "c-food" },
  { name: "커피", categoryId: "c-cafe" },
  { name: "스타벅스", categoryId: "c-cafe" },
  { name: "택시", categoryId: "c-move" },
  { name: "카카오T", categoryId: "c-move" },
  { name: "영화", categoryId: "c-date" },
];

export function initialPreview(): PreviewState {
  const row = (
    id: string,
    day: string,
    time: string | null,
    name: string,
    amount: number,
    who: PreviewWho,
    categoryId: string,
  ): PreviewRow => ({ id, day, time, name, typed: false, amount, who, categoryId });
  return {
    tab: "home",
    rows: [
      row("p-1", "2026-11-14", "19:10", "성수 감자탕", 58_200, "both", "c-food"),
      row("p-2", "2026-11-13", null, "카카오T", 14_300, "partner", "c-move"),
      row("p-3", "2026-11-13", null, "스타벅스", 9_800, "me", "c-cafe"),
    ],
    earlier: { both: 354_400, me: 177_600, partner: 128_000 },
    last: null,
  };
}

export function readLine(line: string): ParsedLine {
  return parseLine(line, {
    today: PREVIEW_TODAY,
    decimals: 0,
    partnerName: PREVIEW_CONTEXT.partnerName,
    categories: PREVIEW_CATEGORIES,
    hints: HINTS,
  });
}

/**
 * Adds a typed line as the newest row ("점심 12000 공동": lunch, 12,000, shared,
 * food, today) and shows the home tab. A line without an amount adds nothing.
 */
export function addLine(state: PreviewState, line: string, serial: number): PreviewState {
  const parsed = readLine(line);
  if (parsed.amount === null || parsed.amount <= 0) return { ...state, last: { kind: "noAmount" } };
  const categoryId = parsed.categoryId;
  const category = PREVIEW_CATEGORIES.find((c) => c.id === categoryId);
  const row: PreviewRow = {
    id: `p-new-${serial}`,
    day: parsed.date ?? PREVIEW_TODAY,
    time: parsed.date === null || parsed.date === PREVIEW_TODAY ? "19:30" : null,
    name: parsed.name || category?.name || "기타",
    typed: parsed.name !== "",
    amount: parsed.amount,
    who: parsed.who ?? "me",
    categoryId,
  };
  const rows = [...state.rows, row].sort((a, b) =>
    a.day === b.day ? (b.time ?? "").localeCompare(a.time ?? "") : b.day.localeCompare(a.day),
  );
  return { ...state, tab: "home", rows, last: { kind: "added", row } };
}

export interface PreviewFigures {
  todaySpent: number;
  monthSpent: number;
  dailyLimit: number;
  /** Whole percent of the budget spent, rounded down. */
  usedPercent: number;
  byWho: Record<PreviewWho, number>;
}

export function previewFigures(state: PreviewState): PreviewFigures {
  const byWho = { ...state.earlier };
  let todaySpent = 0;
  for (const row of state.rows) {
    if (!row.day.startsWith(PREVIEW_MONTH)) continue;
    byWho[row.who] += row.amount;
    if (row.day === PREVIEW_TODAY) todaySpent += row.amount;
  }
  const monthSpent = byWho.both + byWho.me + byWho.partner;
  const pace = monthPace(
    PREVIEW_MONTH,
    PREVIEW_NOW,
    PREVIEW_BUDGET,
    monthSpent,
    PREVIEW_CONTEXT.currency,
    PREVIEW_RENT.amount,
    todaySpent,
  );
  return {
    todaySpent,
    monthSpent,
    dailyLimit: pace.dailyLimit ?? 0,
    usedPercent: Math.floor((monthSpent / PREVIEW_BUDGET) * 100),
    byWho,
  };
}
