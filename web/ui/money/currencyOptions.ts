import { CURRENCY_CODES, type CurrencyCode } from "./currencies";

export interface CurrencyOption {
  value: CurrencyCode;
  label: string;
}

/** One option per currency in menu order; the current one is labelled "CODE · label". */
export function currencyOptions(current: string, label: string): CurrencyOption[] {
  return CURRENCY_CODES.map((code) => ({
    value: code,
    label: code === current ? `${code} · ${label}` : code,
  }));
}
