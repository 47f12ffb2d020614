"use client";

import { useState } from "react";
import { Button } from "@/web/ui/frame/Button";
import { now } from "@/web/ui/frame/frameSource";
import { Overlay } from "@/web/ui/frame/Overlay";
import { Amount } from "@/web/ui/money/Amount";
import { AmountKeypad } from "@/web/ui/money/AmountKeypad";
import { amountText, parseAmountInput } from "@/web/ui/money/amountText";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { dailyAllowance } from "./budgetDay";
import styles from "./OnboardingBudgetSheet.module.css";

export interface OnboardingBudgetSheetProps {
  onClose: () => void;
  initial?: number | null;
  onSubmit: (amount: number) => Promise<void>;
}

/**
 * The monthly budget entry the narrow onboarding opens, in won: the amount, its
 * daily allowance, a keypad and "저장". It has the monthly budget sheet's inputs
 * (`onClose`, `initial`, `onSubmit`) so that sheet can take its place unchanged.
 */
export function OnboardingBudgetSheet({ onClose, initial, onSubmit }: OnboardingBudgetSheetProps) {
  const { t } = useTextAccessor();
  const [text, setText] = useState(() => amountText(initial));
  const [saving, setSaving] = useState(false);
  const amount = parseAmountInput(text) ?? 0;

  async function save() {
    if (amount <= 0 || saving) return;
    setSaving(true);
    try {
      await onSubmit(amount);
    } finally {
      setSaving(false);
    }
  }

  return (
    <Overlay mode="full" label={t("한 달 예산")} onClose={onClose}>
      <div className={styles.sheet}>
        <header className={styles.head}>
          <h2 className={styles.title}>{t("한 달 예산")}</h2>
          <button type="button" className={styles.close} aria-label={t("닫기")} onClick={onClose}>
            {t("닫기")}
          </button>
        </header>
        <div className={styles.body} aria-live="polite">
          <div className={text === "" ? `${styles.amount} ${styles.empty}` : styles.amount}>
            <Amount value={amount} currency="KRW" big />
          </div>
          {amount > 0 && (
            <p className={styles.daily}>
              {t("하루 {amount}", { amount: formatMoney(dailyAllowance(amount, now()), "KRW") })}
            </p>
          )}
        </div>
        <AmountKeypad value={text} onChange={setText} decimals={0} maxDigits={12} />
        <Button block disabled={amount <= 0} loading={saving} onClick={() => void save()}>
          {t("저장")}
        </Button>
      </div>
    </Overlay>
  );
}
