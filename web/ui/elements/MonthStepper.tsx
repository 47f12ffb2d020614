"use client";

import type { MonthKey } from "@/web/data/records";
import { shiftMonth } from "@/web/data/source";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./MonthStepper.module.css";

export interface MonthStepperProps {
  month: MonthKey;
  /** Whether the month after `month` may be shown; false on the current month, so no future month opens. */
  canNext: boolean;
  onMonth: (month: MonthKey) => void;
  /**
   * The buttons' look, matching the screen's other buttons: "plain" borderless squares
   * with chevrons (the ledger's toolbar), "round" outlined circles with arrows (the report).
   */
  look: "plain" | "round";
}

/**
 * The wide heads' month arrows: "지난달" always steps back, "다음 달" steps forward only
 * while `canNext`. Each button is named and titled by its label. They are left off paper.
 */
export function MonthStepper({ month, canNext, onMonth, look }: MonthStepperProps) {
  const { t } = useTextAccessor();
  const round = look === "round";
  const button = round ? styles.round : styles.plain;
  return (
    <div className={styles.nav}>
      <button
        type="button"
        className={button}
        aria-label={t("지난달")}
        title={t("지난달")}
        onClick={() => onMonth(shiftMonth(month, -1))}
      >
        <Icon name={round ? "arrowLeft" : "left"} />
      </button>
      <button
        type="button"
        className={button}
        aria-label={t("다음 달")}
        title={t("다음 달")}
        disabled={!canNext}
        onClick={() => onMonth(shiftMonth(month, 1))}
      >
        <Icon name={round ? "arrowRight" : "right"} />
      </button>
    </div>
  );
}
