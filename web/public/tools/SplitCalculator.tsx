"use client";

import { type ReactNode, useState } from "react";
import { AmountField } from "./AmountField";
import { CalculatorResult } from "./CalculatorResult";
import { type SplitMode, splitNote, splitShare } from "./splitShare";
import styles from "./tools.module.css";
import { formatPercentInput, formatWon, formatWonInput, parseWonInput } from "./wonInput";

const MODES: readonly { mode: SplitMode; label: string }[] = [
  { mode: "half", label: "반반" },
  { mode: "income", label: "소득 비율" },
  { mode: "custom", label: "직접 정하기" },
];

/** A couple's shared monthly costs split evenly, by income or by a chosen share, as the visitor types. */
export function SplitCalculator({ startLink }: { startLink: ReactNode }) {
  const [myIncome, setMyIncome] = useState("3,600,000");
  const [partnerIncome, setPartnerIncome] = useState("2,900,000");
  const [shared, setShared] = useState("2,400,000");
  const [mode, setMode] = useState<SplitMode>("income");
  const [custom, setCustom] = useState("50");

  const share = splitShare(
    parseWonInput(myIncome),
    parseWonInput(partnerIncome),
    parseWonInput(shared),
    mode,
    parseWonInput(custom),
  );
  return (
    <section className={styles.calculator} aria-label="생활비 분담 계산">
      <form className={styles.form} onSubmit={(event) => event.preventDefault()}>
        <AmountField
          label="내 월소득"
          value={myIncome}
          onChange={setMyIncome}
          format={formatWonInput}
        />
        <AmountField
          label="짝꿍 월소득"
          value={partnerIncome}
          onChange={setPartnerIncome}
          format={formatWonInput}
        />
        <AmountField
          label="한 달 공동 생활비"
          value={shared}
          onChange={setShared}
          format={formatWonInput}
        />
        <fieldset className={styles.modes}>
          <legend className={styles.label}>나누는 방식</legend>
          <div className={styles.modeChoices}>
            {MODES.map((choice) => (
              <label key={choice.mode} className={styles.mode}>
                <input
                  type="radio"
                  name="split-mode"
                  value={choice.mode}
                  checked={mode === choice.mode}
                  onChange={() => setMode(choice.mode)}
                />
                <span>{choice.label}</span>
              </label>
            ))}
          </div>
        </fieldset>
        {mode === "custom" && (
          <AmountField
            label="내가 낼 비율"
            value={custom}
            onChange={setCustom}
            format={formatPercentInput}
            unit="%"
          />
        )}
      </form>
      <CalculatorResult
        head="매달 공동 통장에"
        figures={[
          { label: `나 · ${share.percent}%`, amount: share.mine },
          { label: `짝꿍 · ${100 - share.percent}%`, amount: share.theirs },
        ]}
        first={share.percent}
        note={splitNote(mode, share, formatWon)}
        startLink={startLink}
      />
    </section>
  );
}
