"use client";

import { useEffect, useRef, useState } from "react";
import { currentMonthKey, shiftMonth, useHousehold, useMonthSpent } from "@/web/data/source";
import { daysInMonth, monthKeyOf } from "@/web/ledger/calendar";
import { computeDailyLimit } from "@/web/ledger/monthPace";
import { Button } from "@/web/ui/frame/Button";
import { isTextEntry } from "@/web/ui/frame/domChecks";
import { now } from "@/web/ui/frame/frameSource";
import { Overlay } from "@/web/ui/frame/Overlay";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { AmountKeypad } from "@/web/ui/money/AmountKeypad";
import { amountText, parseAmountInput, sanitizeAmountText } from "@/web/ui/money/amountText";
import { budgetChipLabel } from "@/web/ui/money/compactLabels";
import { currencyOf } from "@/web/ui/money/currencies";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./MonthlyBudgetSheet.module.css";
import { QUICK_PICKS } from "./quickPicks";
import { useBudgetActions } from "./useBudgetActions";

export interface MonthlyBudgetSheetProps {
  onClose: () => void;
  /** The starting amount; without it the household's budget. */
  initial?: number | null;
  /** Receives the amount instead of the built-in save; the caller closes the sheet. */
  onSubmit?: (amount: number) => Promise<void>;
}

/**
 * The month's budget in one full-screen sheet: the amount typed on the keypad
 * (or, on wide windows, the keyboard), its share per day, four quick picks and
 * "저장". Nothing is stored until a save succeeds; a failed save keeps the text.
 */
export function MonthlyBudgetSheet({ onClose, initial, onSubmit }: MonthlyBudgetSheetProps) {
  if (onSubmit) {
    return <BudgetSheet onClose={onClose} start={initial ?? null} submit={onSubmit} />;
  }
  return <HouseholdBudgetSheet onClose={onClose} initial={initial} />;
}

/** The built-in save: the household's budget, closing the sheet once it is stored. */
function HouseholdBudgetSheet({ onClose, initial }: Omit<MonthlyBudgetSheetProps, "onSubmit">) {
  const household = useHousehold();
  const { setMonthly } = useBudgetActions();
  const start = initial !== undefined ? initial : household.data?.monthlyBudget;
  // The frame has the household before any sheet can open; wait for it otherwise.
  if (start === undefined) return null;
  return (
    <BudgetSheet
      onClose={onClose}
      start={start}
      lastMonth
      submit={async (amount) => {
        await setMonthly(amount, onClose);
      }}
    />
  );
}

function LastMonthLine({ currency }: { currency: string }) {
  const { t } = useTextAccessor();
  const spent = useMonthSpent(shiftMonth(currentMonthKey(), -1)).data;
  if (!spent) return null;
  return (
    <p className={styles.last}>
      {t("지난달 {amount} 썼어요", { amount: formatMoney(spent, currency) })}
    </p>
  );
}

/** The largest amount the server accepts, in main units of any currency (100,000,000,000). */
const MAX_BUDGET = 100_000_000_000;
const MAX_WHOLE_DIGITS = String(MAX_BUDGET).length;

function fitsBudget(text: string): boolean {
  return (parseAmountInput(text) ?? 0) <= MAX_BUDGET;
}

interface BudgetSheetProps {
  onClose: () => void;
  start: number | null;
  /** Settles when the save has ended, stored or not. */
  submit: (amount: number) => Promise<void>;
  /** Shows last month's spending beside the title. */
  lastMonth?: boolean;
}

function BudgetSheet({ onClose, start, submit, lastMonth = false }: BudgetSheetProps) {
  const { t } = useTextAccessor();
  const wide = useIsWide();
  const { currency } = useDisplayContext();
  const { decimals } = currencyOf(currency);
  const [text, setText] = useState(() => amountText(start));
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const amount = parseAmountInput(text) ?? 0;
  const daily = computeDailyLimit(amount, daysInMonth(monthKeyOf(now())), currency);

  async function save() {
    if (amount <= 0 || savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    try {
      await submit(amount);
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }

  // Wide windows: the keyboard types the amount too, and Enter saves.
  const latest = useRef({ decimals, save });
  latest.current = { decimals, save };
  useEffect(() => {
    if (!wide) return;
    function onKey(event: KeyboardEvent) {
      if (event.metaKey || event.ctrlKey || event.altKey) return;
      if (isTextEntry(document.activeElement)) return;
      const { key } = event;
      if (/^[0-9.]$/.test(key)) {
        event.preventDefault();
        setText((was) => {
          const next = sanitizeAmountText(was + key, latest.current.decimals, MAX_WHOLE_DIGITS);
          return fitsBudget(next) ? next : was;
        });
      } else if (key === "Backspace") {
        event.preventDefault();
        setText((was) => was.slice(0, -1));
      } else if (key === "Enter") {
        const focused = document.activeElement;
        if (focused instanceof Element && focused.closest("button, a")) return;
        event.preventDefault();
        void latest.current.save();
      }
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [wide]);

  const picks = QUICK_PICKS[currency] ?? QUICK_PICKS.KRW;
  // A key that would take the amount past what the server accepts is ignored.
  const type = (next: string) => setText((was) => (fitsBudget(next) ? next : was));

  return (
    <Overlay mode="full" label={t("한 달 예산")} onClose={onClose}>
      <div className={styles.sheet}>
        <header className={styles.head}>
          <div className={styles.titles}>
            <h2 className={styles.title}>{t("한 달 예산")}</h2>
            {lastMonth && <LastMonthLine currency={currency} />}
          </div>
          <button type="button" className={styles.close} aria-label={t("닫기")} onClick={onClose}>
            <Icon name="x" size={22} />
          </button>
        </header>
        <div className={styles.body} aria-live="polite">
          <div className={text === "" ? `${styles.amount} ${styles.empty}` : styles.amount}>
            <Amount value={amount} currency={currency} big />
          </div>
          {amount > 0 && (
            <p className={styles.daily}>
              {t("하루 {amount}", { amount: formatMoney(daily, currency) })}
            </p>
          )}
        </div>
        <div role="radiogroup" aria-label={t("빠른 선택")} className={styles.picks}>
          {picks.map((value) => (
            // biome-ignore lint/a11y/useSemanticElements: chips that choose one amount, drawn as buttons
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={amount === value}
              className={styles.pick}
              onClick={() => setText(String(value))}
            >
              {budgetChipLabel(value, currency, t)}
            </button>
          ))}
        </div>
        <div className={styles.foot}>
          <AmountKeypad
            value={text}
            onChange={type}
            decimals={decimals}
            maxDigits={MAX_WHOLE_DIGITS}
          />
          <Button
            id="budget-sheet-save"
            block
            disabled={amount <= 0}
            loading={saving}
            onClick={() => void save()}
          >
            {t("저장")}
          </Button>
        </div>
      </div>
    </Overlay>
  );
}
