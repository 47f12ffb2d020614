import type { DayKey, Entry } from "@/web/data/records";
import { sumAmounts } from "@/web/ledger/entryTotals";
import { formatMoney } from "@/web/ui/money/formatMoney";
import type { TextParams } from "@/web/ui/text/fillPlaceholders";

/**
 * The menu-bar text: today's spending, "오늘 지출: 15,500원". Every expense dated
 * today counts, fixed-cost entries included; while the month's entries are not
 * loaded (or failed to load) the amount reads "--".
 */
export function trayTitle(
  entries: readonly Entry[] | undefined,
  today: DayKey,
  currency: string,
  t: (key: string, params?: TextParams) => string,
): string {
  const amount =
    entries === undefined
      ? "--"
      : formatMoney(
          sumAmounts(entries.filter((entry) => entry.kind === "expense" && entry.date === today)),
          currency,
        );
  return t("오늘 지출: {amount}", { amount });
}
