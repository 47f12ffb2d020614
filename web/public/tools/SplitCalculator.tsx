import type { ReactNode } from "react";
import { AmountField } from "./AmountField";
import { CalculatorResult } from "./CalculatorResult";
import { SPLIT_START, type SplitMode, splitView } from "./splitShare";
import styles from "./tools.module.css";

const MODES: readonly { mode: SplitMode; label: string }[] = [
  { mode: "half", label: "반반" },
  { mode: "income", label: "소득 비율" },
  { mode: "custom", label: "직접 정하기" },
];

/**
 * A couple's shared monthly costs split evenly, by income or by a chosen share.
 * Rendered at build time; the page's script (startSplitCalculator.ts)
 * recomputes as the visitor types and shows the share field for "직접 정하기".
 */
export function SplitCalculator({ startLink }: { startLink: ReactNode }) {
  return (
    <section className={styles.calculator} aria-label="생활비 분담 계산" data-calculator="split">
      <form className={styles.form}>
        <AmountField name="myIncome" label="내 월소득" defaultValue={SPLIT_START.myIncome} />
        <AmountField
          name="partnerIncome"
          label="파트너 월소득"
          defaultValue={SPLIT_START.partnerIncome}
        />
        <AmountField name="shared" label="한 달 공동 생활비" defaultValue={SPLIT_START.shared} />
        <fieldset className={styles.modes}>
          <legend className={styles.label}>나누는 방식</legend>
          <div className={styles.modeChoices}>
            {MODES.map((choice) => (
              <label key={choice.mode} className={styles.mode}>
                <input
                  type="radio"
                  name="mode"
                  value={choice.mode}
                  defaultChecked={SPLIT_START.mode === choice.mode}
                />
                <span>{choice.label}</span>
              </label>
            ))}
          </div>
        </fieldset>
        <AmountField
          name="custom"
          label="내가 낼 비율"
          defaultValue={SPLIT_START.custom}
          format="percent"
          unit="%"
          hidden={SPLIT_START.mode !== "custom"}
        />
      </form>
      <CalculatorResult
        head="매달 공동 통장에"
        view={splitView(SPLIT_START)}
        startLink={startLink}
      />
    </section>
  );
}
