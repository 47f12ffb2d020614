import { daysInMonth, shiftDay } from "@/web/ledger/calendar";
import type { DayKey, EntryKind, Who } from "@/web/ledger/ledgerRecords";

/** One line typed into the quick-add field, read into an entry's fields. */
export interface ParsedLine {
  /** A kind named in the line ("수입", "저축", "지출"); null when it names none. */
  kind: EntryKind | null;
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

export interface CategoryName {
  id: string;
  name: string;
}

export interface ParseContext {
  today: DayKey;
  /** Fraction digits of the currency the amount is in. */
  decimals: number;
  /** The other member's name; null in a one-member household. */
  partnerName: string | null;
  /** The categories of the selected kind. */
  categories: readonly CategoryName[];
  /**
   * The categories of any kind, for a line that names its kind: "월급 3000000 수입"
   * looks for its category among the income ones. Without it such a line keeps `categories`.
   */
  categoriesOfKind?: (kind: EntryKind) => readonly CategoryName[];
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

const KIND_WORDS: ReadonlyMap<string, EntryKind> = new Map([
  ["지출", "expense"],
  ["expense", "expense"],
  ["수입", "income"],
  ["income", "income"],
  ["저축", "saving"],
  ["saving", "saving"],
  ["savings", "saving"],
]);

/** The Korean number units, largest first; 억 and 만 group the smaller ones ("3천만"). */
const UNITS: readonly (readonly [string, number])[] = [
  ["억", 100_000_000],
  ["만", 10_000],
  ["천", 1_000],
  ["백", 100],
  ["십", 10],
];
const GROUP_UNITS = 2;
const UNIT_CHARS = /[억만천백십]$/;
const PLAIN_NUMBER = /^\d[\d,]*(?:\.\d+)?$/;
/** The most name words read as one amount ("1억 2천 5백만 3천 5백 원" has six). */
const LONGEST_AMOUNT_PHRASE = 12;
const MONTH_SLASH_DAY = /^(\d{1,2})\/(\d{1,2})$/;
const DAY_OF_MONTH = /^(\d{1,2})일$/;

const pad2 = (n: number) => String(n).padStart(2, "0");

/** Rounds half up (away from zero for the positive amounts here) to `decimals` digits. */
export function roundToDecimals(value: number, decimals: number): number {
  const scale = 10 ** decimals;
  // The small nudge keeps 4.5 or 1.005 from falling just below the half through binary noise.
  return Math.round(value * scale + 1e-9) / scale;
}

/**
 * The value of an amount-like word, or null when it is none: digits ("12,000", "4.5"), or
 * digits with the Korean units as a Korean writes them ("1.2만", "5천원", "1만2천원",
 * "2천5백", "1억2천만", "12만3456"), each unit smaller than the one before. A unit
 * without digits counts once ("만원", "십만원"), but only in a word ending in "원", so
 * that "만" ("only") alone stays a word.
 */
export function amountOfWord(word: string, decimals: number): number | null {
  const body = word.endsWith("원") ? word.slice(0, -1) : word;
  if (body === "" || (!/\d/.test(body) && body === word)) return null;
  const value = koreanNumber(body, 0, true);
  if (value === null || !Number.isFinite(value)) return null;
  return roundToDecimals(value, decimals);
}

/**
 * Reads `text` with the units from `UNITS[from]` on: the first unit splits it into the count
 * before it (smaller units only, 1 when empty) and the rest after it, which must stay below
 * the unit. A fraction is allowed only where `fraction` says (a count, or a word of digits).
 */
function koreanNumber(text: string, from: number, fraction: boolean): number | null {
  for (let index = from; index < UNITS.length; index += 1) {
    const [unit, scale] = UNITS[index] as readonly [string, number];
    const at = text.indexOf(unit);
    if (at === -1) continue;
    const head = text.slice(0, at);
    const tail = text.slice(at + 1);
    // The count of 억 or 만 may use the small units ("3천만"); the count of a small unit is digits.
    const count =
      head === "" ? 1 : koreanNumber(head, index < GROUP_UNITS ? GROUP_UNITS : UNITS.length, true);
    const rest = tail === "" ? 0 : koreanNumber(tail, index + 1, false);
    if (count === null || rest === null || rest >= scale) return null;
    return count * scale + rest;
  }
  if (!PLAIN_NUMBER.test(text) || (!fraction && text.includes("."))) return null;
  return Number(text.replaceAll(",", ""));
}

/**
 * Whether two neighbouring words may be read as one amount: "1만 2천", "3만 원", "5000 원".
 * The left word must end in a unit after a digit, so "점심 2 12000" stays two words.
 */
function joinsAmount(left: string, right: string): boolean {
  if (right === "원") return true;
  return UNIT_CHARS.test(left) && /\d/.test(left) && /^[\d억만천백십]/.test(right);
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
 * Reads a line word by word. A kind word anywhere sets the kind, and the categories are then
 * that kind's; the first word that fits takes the date, the owner and the category slot; the
 * rest is the name, whose last amount-like word (or neighbouring words read as one, "1만 2천")
 * is the amount. Without a category typed by its whole name, a name word equal to one part of
 * exactly one category's "/"-separated name picks it ("카페" for "카페/간식") and stays in
 * the name; failing that the name is looked up in the hints.
 */
export function parseLine(line: string, context: ParseContext): ParsedLine {
  const words = line.split(/\s+/).filter((raw) => raw !== "");
  const kindAt = words.findIndex((raw) => KIND_WORDS.has(raw.trim().toLowerCase()));
  const kind =
    kindAt === -1 ? null : (KIND_WORDS.get(words[kindAt]?.trim().toLowerCase() ?? "") ?? null);
  const categories =
    kind !== null && context.categoriesOfKind ? context.categoriesOfKind(kind) : context.categories;

  let date: DayKey | null = null;
  let who: Who | null = null;
  let categoryId: string | null = null;
  /** The name's words with their place in the line, so that only neighbours join into an amount. */
  const rest: { raw: string; at: number }[] = [];

  words.forEach((raw, at) => {
    if (at === kindAt) return;
    const word = raw.trim().toLowerCase();
    if (date === null) {
      const found = dateOfWord(word, context.today);
      if (found !== null) {
        date = found;
        return;
      }
    }
    if (who === null) {
      const found = ownerOfWord(word, context.partnerName);
      if (found !== null) {
        who = found;
        return;
      }
    }
    if (categoryId === null) {
      const found = categories.find((c) => c.name.trim().toLowerCase() === word);
      if (found) {
        categoryId = found.id;
        return;
      }
    }
    rest.push({ raw, at });
  });

  const amount = takeAmount(rest, context.decimals);
  const name = rest.map((w) => w.raw);

  let suggested = false;
  if (categoryId === null) categoryId = categoryOfPart(name, categories);
  if (categoryId === null && name.length > 0) {
    categoryId = suggestCategory(name, categories, context.hints);
    suggested = categoryId !== null;
  }

  return { kind, amount, who, date, categoryId, suggested, name: name.join(" ") };
}

/**
 * Takes the amount out of the name's words: the last amount-like word, read together with the
 * neighbours before it when they continue it ("1만 2천", "3만 원").
 */
function takeAmount(rest: { raw: string; at: number }[], decimals: number): number | null {
  for (let end = rest.length - 1; end >= 0; end -= 1) {
    let start = end;
    while (start > 0 && end - start + 1 < LONGEST_AMOUNT_PHRASE) {
      const left = rest[start - 1] as { raw: string; at: number };
      const right = rest[start] as { raw: string; at: number };
      if (left.at + 1 !== right.at || !joinsAmount(left.raw.toLowerCase(), right.raw.toLowerCase()))
        break;
      start -= 1;
    }
    // The longest phrase that reads as an amount wins; "2만 1만" is read as its last word.
    for (let from = start; from <= end; from += 1) {
      const text = rest
        .slice(from, end + 1)
        .map((w) => w.raw.trim().toLowerCase())
        .join("");
      const value = amountOfWord(text, decimals);
      if (value !== null) {
        rest.splice(from, end - from + 1);
        return value;
      }
    }
  }
  return null;
}

/**
 * The one category that has a word of the name as one part of its "/"-separated name
 * ("카페" or "간식" for "카페/간식"). A word that fits two categories, or one that reads as
 * an amount, picks none.
 */
function categoryOfPart(
  words: readonly string[],
  categories: readonly CategoryName[],
): string | null {
  for (const raw of words) {
    const word = raw.trim().toLowerCase();
    const fits = categories.filter((c) => {
      const parts = c.name.split("/").map((part) => part.trim().toLowerCase());
      return parts.length > 1 && parts.includes(word);
    });
    if (fits.length === 1 && amountOfWord(word, 0) === null) return (fits[0] as CategoryName).id;
  }
  return null;
}

function suggestCategory(
  words: readonly string[],
  categories: readonly CategoryName[],
  hints: readonly CategoryHint[],
): string | null {
  const fits = new Set(categories.map((c) => c.id));
  const usable = hints.filter((hint) => hint.categoryId !== null && fits.has(hint.categoryId));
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
