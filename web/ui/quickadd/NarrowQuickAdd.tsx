"use client";

import { useEffect, useRef, useState } from "react";
import type { DayKey, EntryKind, Who } from "@/web/data/records";
import { monthDayOf } from "@/web/ledger/calendar";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { Button } from "@/web/ui/frame/Button";
import { isTextEntry } from "@/web/ui/frame/domChecks";
import { Overlay } from "@/web/ui/frame/Overlay";
import { Icon } from "@/web/ui/icons/Icon";
import { AmountKeypad } from "@/web/ui/money/AmountKeypad";
import { applyKeypadKey, type KeypadKey } from "@/web/ui/money/amountText";
import { currencyOf } from "@/web/ui/money/currencies";
import { currencyOptions } from "@/web/ui/money/currencyOptions";
import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { DateMenu } from "./DateMenu";
import { FrequentChips } from "./FrequentChips";
import { MenuButton } from "./MenuButton";
import styles from "./QuickAdd.module.css";
import {
  cutFraction,
  type EntryValues,
  type FrequentItem,
  KIND_LABELS,
  KINDS,
  NAME_MAX,
  NO_CATEGORY,
  ownAmountOf,
  ownAmountText,
} from "./quickAddRules";
import type { QuickAddFormProps, QuickAddModel } from "./useQuickAddModel";

const MAX_WHOLE_DIGITS = 10;
const TYPED_KEYS = new Set(["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."]);

interface NarrowForm {
  kind: EntryKind;
  currency: string;
  text: string;
  categoryId: string | null;
  who: Who;
  date: DayKey;
  name: string;
}

/** The amount text the keypad would make of these keys (others are left out). */
function keyedText(keys: string, decimals: number): string {
  let text = "";
  for (const key of keys) {
    if (TYPED_KEYS.has(key))
      text = applyKeypadKey(text, key as KeypadKey, decimals, MAX_WHOLE_DIGITS);
  }
  return text;
}

function startOf(
  model: QuickAddModel,
  carried: EntryValues | null,
  typedAhead: string,
): NarrowForm {
  if (carried) {
    return {
      ...carried,
      text: ownAmountText(carried.amount, currencyOf(carried.currency).decimals),
    };
  }
  const entry = model.editing;
  if (!entry) {
    return {
      kind: "expense",
      currency: model.currency,
      text: keyedText(typedAhead, model.decimals),
      categoryId: null,
      who: "both",
      date: model.today,
      name: "",
    };
  }
  const own = ownAmountOf(entry, model.currency);
  return {
    kind: entry.kind,
    currency: own.currency,
    text: ownAmountText(own.amount, currencyOf(own.currency).decimals),
    categoryId: entry.categoryId,
    who: entry.who,
    date: entry.date,
    name: entry.name,
  };
}

/** The narrow quick-add page: keypad amount, kind, currency, owner, category, memo, frequent items. */
export function NarrowQuickAdd({
  model,
  onClose,
  carried,
  typedAhead,
  onValues,
}: QuickAddFormProps) {
  const { t, locale } = useTextAccessor();
  const owner = useOwnerLabel();
  const [form, setForm] = useState<NarrowForm>(() => startOf(model, carried, typedAhead));
  const decimals = currencyOf(form.currency).decimals;
  const amount = form.text === "" ? 0 : Number(form.text);
  const set = (change: Partial<NarrowForm>) => setForm((was) => ({ ...was, ...change }));
  const { text: _text, ...fields } = form;
  const values: EntryValues = { ...fields, amount };
  const problem = model.limitProblem(values);
  useEffect(() => onValues(values));

  // Digits, "." and Backspace type into the amount while no text field has the focus.
  const latest = useRef({ decimals });
  latest.current = { decimals };
  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if (event.metaKey || event.ctrlKey || event.altKey) return;
      if (isTextEntry(document.activeElement)) return;
      const key: KeypadKey | null =
        event.key === "Backspace"
          ? "delete"
          : TYPED_KEYS.has(event.key)
            ? (event.key as KeypadKey)
            : null;
      if (key === null) return;
      event.preventDefault();
      setForm((was) => ({
        ...was,
        text: applyKeypadKey(was.text, key, latest.current.decimals, MAX_WHOLE_DIGITS),
      }));
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  function changeKind(kind: EntryKind) {
    setForm((was) => ({
      ...was,
      kind,
      categoryId: model.categoryFits(kind, was.categoryId) ? was.categoryId : null,
    }));
  }

  function changeCurrency(currency: string) {
    setForm((was) => ({
      ...was,
      currency,
      text: cutFraction(was.text, currencyOf(currency).decimals),
    }));
  }

  function choosePreset(item: FrequentItem) {
    const own = ownAmountOf(item, model.currency);
    set({
      currency: own.currency,
      text: ownAmountText(own.amount, currencyOf(own.currency).decimals),
      categoryId: item.categoryId,
      who: item.who,
      name: item.name,
    });
  }

  function save() {
    void model.save(values, onClose);
  }

  const { prefix, suffix } = currencyOf(form.currency);
  const [whole = "", fraction] = form.text.split(".");
  const categoryName = model.categoryName(form.categoryId);
  const shownCategory = categoryName ? categoryLabel(categoryName, locale) : t("정리 필요");
  const presets = model.presetsOf(form.kind);
  const foreign = form.currency !== model.currency;
  const currencyTitle = t("통화 {cur}, 눌러서 바꾸기", { cur: form.currency });

  return (
    <Overlay mode="page" label={t("기록하기")} onClose={onClose}>
      <div className={styles.narrow}>
        <header className={styles.narrowHead}>
          <button
            type="button"
            className={styles.iconButton}
            aria-label={t("닫기")}
            onClick={onClose}
          >
            <Icon name="x" size={22} />
          </button>
          <h2 className={styles.srOnly}>{t("기록하기")}</h2>
          <MenuButton
            label={t("종류")}
            options={KINDS.map((kind) => ({ value: kind, label: t(KIND_LABELS[kind]) }))}
            value={form.kind}
            onSelect={changeKind}
            name={`${t("종류")}: ${t(KIND_LABELS[form.kind])}`}
            className={styles.pill}
          >
            {t(KIND_LABELS[form.kind])}
            <Icon name="chevDown" size={16} />
          </MenuButton>
          <DateMenu
            value={form.date}
            today={model.today}
            onChange={(date) => set({ date })}
            trigger={({ toggle, props, ref }) => (
              <button type="button" ref={ref} {...props} className={styles.pill} onClick={toggle}>
                {t("{m}월 {d}일", monthDayOf(form.date))}
                <Icon name="chevDown" size={16} />
              </button>
            )}
          />
        </header>

        <div className={styles.amountBlock}>
          <MenuButton
            label={t("통화")}
            options={currencyOptions(model.currency, t("가계부 통화"))}
            value={form.currency as ReturnType<typeof currencyOptions>[number]["value"]}
            onSelect={changeCurrency}
            name={currencyTitle}
            title={currencyTitle}
            className={`${styles.pill} ${foreign ? styles.highlight : ""}`}
          >
            {form.currency}
            <Icon name="chevDown" size={16} />
          </MenuButton>
          <output
            className={`${styles.bigAmount} ${whole.length > 7 ? styles.long : ""}`}
            aria-live="polite"
            aria-label={`${t("금액")} ${formatMoney(amount, form.currency)}`}
          >
            {prefix && <span className={styles.unit}>{prefix}</span>}
            <span className={whole === "" ? styles.muted : ""}>
              {whole === "" ? "0" : formatNumber(Number(whole), "KRW")}
            </span>
            {fraction !== undefined && <span>.{fraction}</span>}
            {suffix && <span className={styles.unit}>{suffix}</span>}
          </output>
        </div>

        <div className={styles.card}>
          <div className={styles.row}>
            <span className={styles.rowLabel}>{t("누구")}</span>
            <MenuButton
              label={t("누구")}
              options={model.whoOptions}
              value={form.who}
              onSelect={(who) => set({ who })}
              align="end"
              name={`${t("누구")}: ${owner(form.who)}`}
              className={styles.rowValue}
            >
              {owner(form.who)}
            </MenuButton>
          </div>
          <div className={styles.row}>
            <span className={styles.rowLabel}>{t("카테고리")}</span>
            <MenuButton
              label={t("카테고리")}
              options={model.categoryOptions(form.kind)}
              value={form.categoryId ?? NO_CATEGORY}
              onSelect={(id) => set({ categoryId: id === NO_CATEGORY ? null : id })}
              align="end"
              name={`${t("카테고리")}: ${shownCategory}`}
              className={`${styles.rowValue} ${categoryName ? "" : styles.muted}`}
            >
              {shownCategory}
            </MenuButton>
          </div>
          <label className={styles.row}>
            <span className={styles.rowLabel}>{t("메모")}</span>
            <input
              className={styles.rowInput}
              placeholder={t("없음")}
              autoComplete="off"
              maxLength={NAME_MAX}
              value={form.name}
              onChange={(event) => set({ name: event.target.value })}
            />
          </label>
        </div>

        {problem && (
          <p className={`${styles.problem} ${styles.narrowProblem}`} role="alert">
            {problem}
          </p>
        )}

        <FrequentChips
          items={presets}
          currency={model.currency}
          onChoose={choosePreset}
          className={styles.narrowChips}
          clock
        />

        <div className={styles.narrowFoot}>
          <AmountKeypad
            value={form.text}
            onChange={(text) => set({ text })}
            decimals={decimals}
            maxDigits={MAX_WHOLE_DIGITS}
          />
          <Button
            block
            disabled={!(amount > 0) || problem !== null}
            loading={model.saving}
            onClick={save}
          >
            {t("저장")}
          </Button>
        </div>
      </div>
    </Overlay>
  );
}
