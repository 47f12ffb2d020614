import type { TextParams } from "../text/fillPlaceholders";
import type { Locale } from "../text/localeStore";
import { formatMoney, formatNumber } from "./formatMoney";

/**
 * Short budget labels for rows too narrow for the full amount. Each takes the
 * language explicitly so that views pass the one they render with.
 */

type Translate = (key: string, params?: TextParams) => string;

const MAN = 10_000;
const EOK = 100_000_000;

/** 2,000,000 → "2M", 1,500,000 → "1.5M", 150,000 → "150K": at most one fraction digit. */
export function compactShort(amount: number): string {
  return new Intl.NumberFormat("en-US", {
    notation: "compact",
    compactDisplay: "short",
    maximumFractionDigits: 1,
  }).format(amount);
}

function roundToTenth(value: number): number {
  return Math.round(value * 10) / 10;
}

/** Budget-sheet chips: "150만" (English "1.5M") for won, the plain number without ".00" otherwise. */
export function budgetChipLabel(amount: number, currency: string, translate: Translate): string {
  if (currency === "KRW") return translate("{n}만", { n: amount / MAN, m: compactShort(amount) });
  return formatNumber(amount, currency).replace(/\.00$/, "");
}

/** Settings rows: "1.5억" / "150만" in Korean, "₩1.5M" in English, full money for other currencies. */
export function settingsBudgetLabel(amount: number, currency: string, locale: Locale): string {
  if (currency !== "KRW") return formatMoney(amount, currency);
  if (locale === "en") return `₩${compactShort(amount)}`;
  if (amount >= EOK) return `${roundToTenth(amount / EOK)}억`;
  if (amount >= MAN) return `${roundToTenth(amount / MAN)}만`;
  return formatMoney(amount, currency);
}

/** Onboarding summary: whole 만 amounts in Korean ("150만", "1,000만"), full won otherwise. */
export function onboardingBudgetLabel(amount: number, locale: Locale): string {
  if (locale === "ko" && amount >= MAN && amount % MAN === 0) {
    return `${(amount / MAN).toLocaleString("en-US")}만`;
  }
  return formatMoney(amount, "KRW");
}
