/**
 * Won amounts as the calculators take and show them: whole won, "," between
 * groups of three, at most 13 digits typed.
 */

const MAX_DIGITS = 13;

const group = (digits: string) => digits.replace(/\B(?=(\d{3})+(?!\d))/g, ",");

/** What an amount field holds after any change: the digits only, without leading zeros, grouped. */
export function formatWonInput(text: string): string {
  const digits = text
    .replace(/\D/g, "")
    .replace(/^0+(?=\d)/, "")
    .slice(0, MAX_DIGITS);
  return group(digits);
}

/** The number an amount field holds; 0 when it holds no digit. */
export function parseWonInput(text: string): number {
  const digits = text.replace(/\D/g, "");
  return digits ? Number(digits) : 0;
}

/** A percentage field: digits only, never above 100; empty stays empty (and counts as 0). */
export function formatPercentInput(text: string): string {
  const digits = text.replace(/\D/g, "");
  return digits ? String(Math.min(100, Number(digits))) : "";
}

/** A shown amount without its unit: whole won (halves upwards), grouped, "-" when negative. */
export function formatWon(amount: number): string {
  const whole = Math.round(amount);
  if (whole === 0) return "0"; // also for -0.4, which rounds to -0
  return (whole < 0 ? "-" : "") + group(String(Math.abs(whole)));
}
