"use client";

import { type ReactNode, useEffect, useId, useState } from "react";
import { dayKeyOf } from "@/web/ledger/calendar";
import type { DayKey } from "@/web/ledger/ledgerRecords";
import { AmountField } from "./AmountField";
import { CalculatorResult } from "./CalculatorResult";
import { dailyBudget, dailyBudgetNote } from "./dailyBudget";
import { dayOrToday } from "./localDay";
import styles from "./tools.module.css";
import { formatWon, formatWonInput, parseWonInput } from "./wonInput";

/**
 * Money left this month ÷ days left, recomputed as the visitor types. The date
 * starts at `initialDay` (the pre-rendered page's) and moves to the device's
 * own date as soon as the page runs.
 */
export function DailyBudgetCalculator({
  initialDay,
  startLink,
}: {
  initialDay: DayKey;
  startLink: ReactNode;
}) {
  const [budget, setBudget] = useState("3,000,000");
  const [fixed, setFixed] = useState("1,080,000");
  const [spent, setSpent] = useState("1,077,700");
  const [date, setDate] = useState<string>(initialDay);
  const dateId = useId();
  useEffect(() => setDate(dayKeyOf(new Date())), []);

  const result = dailyBudget(
    parseWonInput(budget),
    parseWonInput(fixed),
    parseWonInput(spent),
    dayOrToday(date),
  );
  return (
    <section className={styles.calculator} aria-label="하루 예산 계산">
      <form className={styles.form} onSubmit={(event) => event.preventDefault()}>
        <AmountField
          label="한 달 예산"
          value={budget}
          onChange={setBudget}
          format={formatWonInput}
        />
        <AmountField
          label="이번 달 고정비"
          value={fixed}
          onChange={setFixed}
          format={formatWonInput}
        />
        <AmountField
          label="지금까지 쓴 돈"
          value={spent}
          onChange={setSpent}
          format={formatWonInput}
        />
        <div className={styles.field}>
          <label htmlFor={dateId} className={styles.label}>
            오늘 날짜
          </label>
          <div className={styles.inputBox}>
            <input
              id={dateId}
              className={styles.input}
              type="date"
              value={date}
              onChange={(event) => setDate(event.target.value)}
            />
          </div>
        </div>
      </form>
      <CalculatorResult
        head="오늘부터 하루에"
        figures={[
          { label: "하루 예산", amount: result.perDay, main: true },
          { label: `남은 돈 · ${result.left}일`, amount: result.remaining },
        ]}
        first={result.used}
        note={dailyBudgetNote(result, formatWon)}
        startLink={startLink}
      />
    </section>
  );
}
