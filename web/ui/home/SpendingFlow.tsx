"use client";

import { useLayoutEffect, useRef } from "react";
import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Home.module.css";
import { barHeight, flowWindow, type HomeFigures } from "./homeFigures";

const BARS_PX = 100;
/** Delay between two bars growing in, by their distance from the window's start. */
const GROW_STEP_MS = 35;

/**
 * The narrow spending flow: bars from day 1 to the end of an 11-day window
 * around today, scrolled so that the window's first day is at the left edge
 * (earlier days can be scrolled into view).
 */
export function SpendingFlow({ figures }: { figures: HomeFigures }) {
  const { t } = useTextAccessor();
  const { today, days, currency } = figures;
  const { start, end } = flowWindow(today, days);
  const limit = figures.pace.dailyLimit;
  const strip = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const element = strip.current;
    const first = element?.querySelector<HTMLElement>(`[data-day="${start}"]`);
    if (!element || !first) return;
    element.scrollLeft += first.getBoundingClientRect().left - element.getBoundingClientRect().left;
  }, [start]);

  const label = [
    t("이번 달 지출 흐름"),
    `${t("오늘")} ${formatMoney(figures.todaySpent, currency)}`,
    limit === null ? null : t("하루 {amount}", { amount: formatMoney(limit, currency) }),
  ]
    .filter(Boolean)
    .join(". ");

  return (
    // Earlier days scroll into view: focusable so the keyboard can scroll it too.
    // biome-ignore lint/a11y/noNoninteractiveTabindex: a scrollable region must be reachable by keyboard
    <div ref={strip} className={styles.flow} role="img" aria-label={label} tabIndex={0}>
      {Array.from({ length: end }, (_, index) => {
        const day = index + 1;
        const height = barHeight(figures, day, BARS_PX);
        const isToday = day === today;
        const edge =
          isToday && day === start ? "start" : isToday && day === end ? "end" : undefined;
        return (
          <div
            key={day}
            data-day={day}
            className={styles.flowDay}
            data-today={isToday ? "" : undefined}
            data-future={day > today ? "" : undefined}
          >
            <div className={styles.flowBars}>
              {height !== null && height > 0 && (
                <span
                  className={styles.flowBar}
                  style={{ height, animationDelay: `${Math.abs(day - start) * GROW_STEP_MS}ms` }}
                />
              )}
              {isToday && (
                <span
                  className={styles.flowTip}
                  data-edge={edge}
                  style={{ bottom: (height ?? 0) + 8 }}
                >
                  {formatNumber(figures.todaySpent, currency)}
                </span>
              )}
            </div>
            <span className={styles.flowTick}>{day}</span>
          </div>
        );
      })}
    </div>
  );
}
