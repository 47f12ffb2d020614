import { daysInMonth, shiftDay } from "@/web/ledger/calendar";
import type { DayKey, Who } from "@/web/ledger/ledgerRecords";

/** One line typed into the quick-add field, read into an entry's fields. */
export interface ParsedLine {
  amount: number | null;
  who: Who | null;
  date: DayKey | null;
  categoryId: string | null;
  /** The category came from a past entry or preset, not from a typed category name. */
  suggested: boolean;
  name: string;
}

/** A past entry or preset whose name may lend its category to a new line. */
export interface CategoryHint {
  name: string;
  categoryId: string | null;
}

export interface ParseContext {
  today: DayKey;
  /** Fraction digits of the currency the amount is in. */
  decimals: number;
  /** The other member's name; null in a one-member household. */
  partnerName: string | null;
  /** The categories of the selected kind. */
  categories: readonly { id: string; name: string }[];
  /** Newest entries first, then the presets. */
  hints: readonly CategoryHint[];
}

const OWNER_WORDS: ReadonlyMap<string, Who> = new Map([
  ["공동", "both"],
  ["같이", "both"],
  ["우리", "both"],
  ["shared", "both"],
  ["both", "both"],
  ["나", "me"],
  ["내", "me"],
  ["me", "me"],
]);

const DAY_WORDS: ReadonlyMap<string, number> = new Map([
  ["오늘", 0],
  ["today", 0],
  ["어제", -1],
  ["yesterday", -1],
  ["그제", -2],
  ["그저께", -2],
]);

const AMOUNT_WORD = /^(\d[\d,]*(?:\.\d+)?)(만|천)?원?$/;
const MONTH_SLASH_DAY = /^(\d{1,2})\/(\d{1,2})$/;
const DAY_OF_MONTH = /^(\d{1,2})일$/;

const pad2 = (n: number) => String(n).padStart(2, "0");

/** Rounds half up (away from zero for the positive amounts here) to `decimals` digits. */
export function roundToDecimals(value: number, decimals: number): number {
  const scale = 10 ** decimals;
  // The small nudge keeps 4.5 or 1.005 from falling just below the half through binary noise.
  return Math.round(value * scale + 1e-9) / scale;
}

/** The value of an amount-like word ("12,000", "1.2만", "5천원"), or null when it is none. */
export function amountOfWord(word: string, decimals: number): number | null {
  const match = AMOUNT_WORD.exec(word);
  if (!match) return null;
  const [, digits = "", unit] = match;
  let value = Number(digits.replaceAll(",", ""));
  if (!Number.isFinite(value)) return null;
  if (unit === "만") value *= 10_000;
  else if (unit === "천") value *= 1_000;
  return roundToDecimals(value, decimals);
}

function dateOfWord(word: string, today: DayKey): DayKey | null {
  const offset = DAY_WORDS.get(word);
  if (offset !== undefined) return shiftDay(today, offset);
  const year = today.slice(0, 4);
  const slash = MONTH_SLASH_DAY.exec(word);
  if (slash) return validDay(year, Number(slash[1]), Number(slash[2]));
  const dayOnly = DAY_OF_MONTH.exec(word);
  if (dayOnly) return validDay(year, Number(today.slice(5, 7)), Number(dayOnly[1]));
  return null;
}

function validDay(year: string, month: number, day: number): DayKey | null {
  if (month < 1 || month > 12) return null;
  const monthKey = `${year}-${pad2(month)}`;
  if (day < 1 || day > daysInMonth(monthKey)) return null;
  return `${monthKey}-${pad2(day)}`;
}

function ownerOfWord(word: string, partnerName: string | null): Who | null {
  if (partnerName !== null && partnerName.trim().toLowerCase() === word) return "partner";
  return OWNER_WORDS.get(word) ?? null;
}

/**
 * Reads a line word by word: the first word that fits takes the date, the owner
 * and the category slot; the rest is the name, whose last amount-like word is the
 * amount. Without a typed category the name is looked up in the hints.
 */
export function parseLine(line: string, context: ParseContext): ParsedLine {
  let date: DayKey | null = null;
  let who: Who | null = null;
  let categoryId: string | null = null;
  const rest: string[] = [];

  for (const raw of line.split(/\s+/)) {
    if (raw === "") continue;
    const word = raw.trim().toLowerCase();
    if (date === null) {
      const found = dateOfWord(word, context.today);
      if (found !== null) {
        date = found;
        continue;
      }
    }
    if (who === null) {
      const found = ownerOfWord(word, context.partnerName);
      if (found !== null) {
        who = found;
        continue;
      }
    }
    if (categoryId === null) {
      const found = context.categories.find((c) => c.name.trim().toLowerCase() === word);
      if (found) {
        categoryId = found.id;
        continue;
      }
    }
    rest.push(raw);
  }

  let amount: number | null = null;
  for (let index = rest.length - 1; index >= 0; index -= 1) {
    const value = amountOfWord(rest[index] as string, context.decimals);
    if (value !== null) {
      amount = value;
      rest.splice(index, 1);
      break;
    }
  }

  let suggested = false;
  if (categoryId === null && rest.length > 0) {
    categoryId = suggestCategory(rest, context);
    suggested = categoryId !== null;
  }

  return { amount, who, date, categoryId, suggested, name: rest.join(" ") };
}

function suggestCategory(words: readonly string[], context: ParseContext): string | null {
  const fits = new Set(context.categories.map((c) => c.id));
  const usable = context.hints.filter(
    (hint) => hint.categoryId !== null && fits.has(hint.categoryId),
  );
  const categoryFor = (text: string) =>
    usable.find((hint) => hint.name.trim().toLowerCase() === text)?.categoryId ?? null;
  const whole = categoryFor(words.join(" ").toLowerCase());
  if (whole !== null) return whole;
  for (const word of words) {
    const found = categoryFor(word.toLowerCase());
    if (found !== null) return found;
  }
  return null;
}
