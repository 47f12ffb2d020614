import { currentLocale, type Locale } from "./localeStore";

/**
 * Default category names with their English names (the 25 categories, then the
 * three entry kinds). Kept apart from the interface dictionary: some words have a
 * different English there ("교통" is "Transit" as an interface text).
 */
const KOREAN_TO_ENGLISH: ReadonlyMap<string, string> = new Map([
  ["식비", "Food"],
  ["카페/간식", "Cafe & snacks"],
  ["마트/장보기", "Groceries"],
  ["교통", "Transport"],
  ["온라인쇼핑", "Online shopping"],
  ["생활/공과금", "Utilities & bills"],
  ["주거/통신", "Housing & telecom"],
  ["문화/여가", "Culture & leisure"],
  ["의료/건강", "Health & medical"],
  ["뷰티/미용", "Beauty"],
  ["교육", "Education"],
  ["여행/숙박", "Travel & lodging"],
  ["반려동물", "Pets"],
  ["경조사", "Gifts & events"],
  ["기타", "Other"],
  ["급여", "Salary"],
  ["용돈", "Allowance"],
  ["이자/투자수익", "Interest & investment income"],
  ["상여금", "Bonus"],
  ["환급/지원금", "Refunds & benefits"],
  ["예적금", "Savings & deposits"],
  ["투자", "Investment"],
  ["비상금", "Emergency fund"],
  ["목돈 모으기", "Lump-sum goal"],
  ["연금", "Pension"],
  ["지출", "Expense"],
  ["수입", "Income"],
  ["저축", "Savings"],
]);

/** The 25 default category names, in order, for seeding and suggestions. */
export const DEFAULT_CATEGORY_NAMES: readonly string[] = [...KOREAN_TO_ENGLISH.keys()].slice(0, 25);

const ENGLISH_TO_KOREAN: ReadonlyMap<string, string> = new Map([
  ...[...KOREAN_TO_ENGLISH].map(([ko, en]) => [en, ko] as const),
  ["Expenses", "지출"],
  ["Saving", "저축"],
]);

/**
 * The category name to show in the given language: default names written in the
 * other language are translated (partners may use different languages); names
 * people typed pass unchanged. An absent name stays absent.
 */
export function categoryLabel<T extends string | null | undefined>(
  name: T,
  locale: Locale = currentLocale(),
): T | string {
  if (name === null || name === undefined) return name;
  const trimmed = name.trim();
  const table = locale === "en" ? KOREAN_TO_ENGLISH : ENGLISH_TO_KOREAN;
  return table.get(trimmed) ?? name;
}
