/** The currencies the client formats, in menu order. */
export const CURRENCY_CODES = ["KRW", "USD", "SGD", "JPY"] as const;
export type CurrencyCode = (typeof CURRENCY_CODES)[number];

export interface Currency {
  prefix: string;
  suffix: string;
  /** Digits after the point in the main unit (won, dollars, yen). */
  decimals: number;
}

export const CURRENCIES: Readonly<Record<CurrencyCode, Currency>> = {
  KRW: { prefix: "", suffix: "원", decimals: 0 },
  USD: { prefix: "$", suffix: "", decimals: 2 },
  SGD: { prefix: "S$", suffix: "", decimals: 2 },
  JPY: { prefix: "¥", suffix: "", decimals: 0 },
};

export function isCurrencyCode(code: unknown): code is CurrencyCode {
  return typeof code === "string" && (CURRENCY_CODES as readonly string[]).includes(code);
}

/** The table row of a code; an unknown code is formatted as won, the household default. */
export function currencyOf(code: string): Currency {
  return isCurrencyCode(code) ? CURRENCIES[code] : CURRENCIES.KRW;
}
