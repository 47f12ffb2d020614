import type { ReactNode } from "react";
import type { DayKey } from "@/web/ledger/ledgerRecords";
import { AmountField } from "./AmountField";
import { CalculatorResult } from "./CalculatorResult";
import { DAILY_BUDGET_START, dailyBudgetView } from "./dailyBudget";
import styles from "./tools.module.css";

/**
 * Money left this month ÷ days left. Rendered at build time with the date
 * `initialDay`; the page's script (startDailyBudget.ts) moves the date to the
 * device's own and recomputes as the visitor types.
 */
export function DailyBudgetCalculator({
  initialDay,
  startLink,
}: {
  initialDay: DayKey;
  startLink: ReactNode;
}) {
  const start = { ...DAILY_BUDGET_START, date: initialDay };
  return (
    <section
      className={styles.calculator}
      aria-label="하루 예산 계산"
      data-calculator="daily-budget"
    >
      <form className={styles.form}>
        <AmountField name="budget" label="한 달 예산" defaultValue={start.budget} />
        <AmountField name="fixed" label="이번 달 고정비" defaultValue={start.fixed} />
        <AmountField name="spent" label="지금까지 쓴 돈" defaultValue={start.spent} />
        <div className={styles.field}>
          <label htmlFor="calculator-date" className={styles.label}>
            오늘 날짜
          </label>
          <div className={styles.inputBox}>
            <input
              id="calculator-date"
              className={styles.input}
              type="date"
              defaultValue={start.date}
              data-field="date"
            />
          </div>
        </div>
      </form>
      <CalculatorResult
        head="오늘부터 하루에"
        view={dailyBudgetView(start)}
        startLink={startLink}
      />
    </section>
  );
}
