/** Values for the `{name}` placeholders of a text. */
export type TextParams = Readonly<Record<string, string | number>>;

export const MONTH_ABBR = [
  "Jan",
  "Feb",
  "Mar",
  "Apr",
  "May",
  "Jun",
  "Jul",
  "Aug",
  "Sep",
  "Oct",
  "Nov",
  "Dec",
] as const;

/** English ordinal of an integer: 1st, 2nd, 3rd, 4th, 11th, 21st, 111th; negatives take "th". */
export function ordinal(d: number): string {
  if (d < 0) return `${d}th`;
  const lastTwo = d % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return `${d}th`;
  const suffix = ["th", "st", "nd", "rd"][d % 10] ?? "th";
  return `${d}${suffix}`;
}

/**
 * Every occurrence of `placeholder` replaced by `value` taken as plain text: a
 * replacement string would read "$&", "$`", "$'" and "$$" in a household or
 * category name as patterns.
 */
function replaceText(text: string, placeholder: string, value: string): string {
  return text.split(placeholder).join(value);
}

/**
 * Fills placeholders. The computed `{mon}` (month abbreviation of param `m`, 1–12)
 * and `{ord}` (ordinal of the integer param `d`) come first, then every param
 * replaces each occurrence of its own `{name}`. Placeholders without a param stay
 * as written; params without a placeholder change nothing.
 */
export function fillPlaceholders(text: string, params: TextParams): string {
  let out = text;
  const m = Number(params.m);
  if (out.includes("{mon}") && Number.isInteger(m) && m >= 1 && m <= 12) {
    out = replaceText(out, "{mon}", MONTH_ABBR[m - 1] as string);
  }
  const d = Number(params.d);
  if (out.includes("{ord}") && params.d !== undefined && Number.isInteger(d)) {
    out = replaceText(out, "{ord}", ordinal(d));
  }
  for (const [name, value] of Object.entries(params)) {
    out = replaceText(out, `{${name}}`, String(value));
  }
  return out;
}
