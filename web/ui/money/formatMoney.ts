import { type CurrencyCode, currencyOf } from "./currencies";

export interface MoneyParts {
  /** "", "+" or "-". */
  sign: string;
  prefix: string;
  /** Whole part with "," between groups of three digits. */
  whole: string;
  /** "" or "." followed by exactly the currency's decimals. */
  frac: string;
  suffix: string;
}

/**
 * Splits an amount into display parts. The magnitude is rounded to the currency's
 * decimals with halves away from zero on the number's exact value (toFixed on a
 * non-negative number does exactly that), and grouped the en-US way whatever the
 * interface language. A sign is written only when `signed` is set.
 */
export function moneyParts(
  amount: number,
  currency: CurrencyCode | string,
  signed = false,
): MoneyParts {
  const { prefix, suffix, decimals } = currencyOf(currency);
  const [digits = "0", fraction] = Math.abs(amount).toFixed(decimals).split(".");
  let sign = "";
  if (signed && amount > 0) sign = "+";
  else if (signed && amount < 0) sign = "-";
  return {
    sign,
    prefix,
    whole: digits.replace(/\B(?=(\d{3})+(?!\d))/g, ","),
    frac: fraction === undefined ? "" : `.${fraction}`,
    suffix,
  };
}

/** The amount without currency symbols: 1,500.00 for 1500 dollars. */
export function formatNumber(
  amount: number,
  currency: CurrencyCode | string,
  signed = false,
): string {
  const { sign, whole, frac } = moneyParts(amount, currency, signed);
  return sign + whole + frac;
}

/** The amount with its currency: 12,000원, -$12.50, S$1,000.00, ¥1,000. */
export function formatMoney(
  amount: number,
  currency: CurrencyCode | string,
  signed = false,
): string {
  const { sign, prefix, whole, frac, suffix } = moneyParts(amount, currency, signed);
  return sign + prefix + whole + frac + suffix;
}
