import type { CurrencyCode } from "@/web/ui/money/currencies";

/** The budget sheet's four quick picks per currency, in its main unit. */
export const QUICK_PICKS: Readonly<Record<CurrencyCode, readonly number[]>> = {
  KRW: [1_500_000, 1_800_000, 2_000_000, 2_500_000],
  JPY: [150_000, 180_000, 200_000, 250_000],
  USD: [1_500, 1_800, 2_000, 2_500],
  SGD: [1_500, 1_800, 2_000, 2_500],
};
