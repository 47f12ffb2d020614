/**
 * Amount text is what a person is typing: digits with at most one ".", no
 * grouping, no sign, so that a half-typed "12." survives until it is saved.
 * Nothing here throws: text that is no number reads as 0 or null.
 */

const NOT_DIGIT_OR_POINT = /[^0-9.]/g;
const DECIMAL_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)$/;

/** Cleans pasted or typed text into amount text with at most `decimals` fraction digits. */
export function sanitizeAmountText(text: string, decimals: number, maxDigits = 10): string {
  const [wholeRaw = "", ...fraction] = text.replace(NOT_DIGIT_OR_POINT, "").split(".");
  const whole = wholeRaw.replace(/^0+(?=\d)/, "").slice(0, maxDigits);
  if (decimals === 0 || fraction.length === 0) return whole;
  return `${whole || "0"}.${fraction.join("").slice(0, decimals)}`;
}

/** Reads any text as an amount, ignoring everything but digits and ".": "1,000원" gives 1000; no number gives 0. */
export function parseAmountLoose(text: string): number {
  const cleaned = text.replace(NOT_DIGIT_OR_POINT, "");
  if (cleaned === "") return 0;
  const value = Number(cleaned);
  return Number.isFinite(value) ? value : 0;
}

/** Reads an input's text as a decimal number; null when empty, a lone ".", or no number ("1,000"). */
export function parseAmountInput(text: string): number | null {
  const trimmed = text.trim();
  if (!DECIMAL_NUMBER.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** The text to put in an input for a stored amount: "" for none or 0, else the plain shortest form. */
export function amountText(value: number | null | undefined): string {
  if (value === null || value === undefined || value === 0 || !Number.isFinite(value)) return "";
  const plain = String(value);
  return plain.includes("e")
    ? value.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 })
    : plain;
}

export type KeypadKey = "0" | "1" | "2" | "3" | "4" | "5" | "6" | "7" | "8" | "9" | "." | "delete";

/** The amount text after one keypad key. */
export function applyKeypadKey(
  value: string,
  key: KeypadKey,
  decimals: number,
  maxDigits: number,
): string {
  if (key === "delete") return value.slice(0, -1);
  const point = value.indexOf(".");
  if (key === ".") {
    if (decimals === 0 || point >= 0) return value;
    return value === "" ? "0." : `${value}.`;
  }
  if (point >= 0) return value.length - point - 1 < decimals ? value + key : value;
  if (value === "0") return key;
  if (value.length >= maxDigits) return value;
  return value + key;
}
