"use client";

import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Home.module.css";
import { barHeight, chartScale, chartTicks, type HomeFigures } from "./homeFigures";

const BARS_PX = 150;
const TICKS_PX = 24;

/**
 * The wide month chart: one column per day, a bar for each day up to today
 * (today's with its amount as a tip, past ones on hover) and, with a budget,
 * the daily limit as a line across.
 */
export function MonthChart({ figures }: { figures: HomeFigures }) {
  const { t } = useTextAccessor();
  const { days, today, currency, month } = figures;
  const limit = figures.pace.dailyLimit;
  const ticks = new Set(chartTicks(days, today));
  const label = [
    t("{m}월 날짜별 지출.", { m: month }),
    t("오늘 {amount}", { amount: formatMoney(figures.todaySpent, currency) }),
    limit === null ? null : t("하루 한도 {amount}", { amount: formatMoney(limit, currency) }),
  ]
    .filter(Boolean)
    .join(" ");
  const limitBottom =
    limit === null ? null : TICKS_PX + Math.round((limit / chartScale(figures)) * BARS_PX);
  return (
    <div
      className={styles.chart}
      role="img"
      aria-label={label}
      style={{ height: BARS_PX + TICKS_PX, gridTemplateColumns: `repeat(${days}, 1fr)` }}
    >
      {Array.from({ length: days }, (_, index) => {
        const day = index + 1;
        const height = barHeight(figures, day, BARS_PX);
        const value = figures.daily[index] ?? 0;
        const isToday = day === today;
        return (
          <div key={day} className={styles.chartDay} data-today={isToday ? "" : undefined}>
            <div className={styles.chartBars}>
              {height !== null && height > 0 && (
                <span className={styles.chartBar} style={{ height }}>
                  <span className={styles.chartTip}>{formatNumber(value, currency)}</span>
                </span>
              )}
            </div>
            <span className={styles.chartTick}>{ticks.has(day) ? day : ""}</span>
          </div>
        );
      })}
      {limit !== null && limitBottom !== null && (
        <div className={styles.limitLine} style={{ bottom: limitBottom }}>
          <span className={styles.limitLabel} title={t("하루에 쓸 수 있는 돈")}>
            {t("하루")} {formatNumber(limit, currency)}
          </span>
        </div>
      )}
    </div>
  );
}
