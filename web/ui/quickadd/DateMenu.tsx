"use client";

import { type ReactNode, useRef } from "react";
import type { DayKey } from "@/web/data/records";
import { monthDayOf, shiftDay } from "@/web/ledger/calendar";
import { ChoiceMenu, type ChoiceTrigger } from "@/web/ui/frame/ChoiceMenu";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./QuickAdd.module.css";
import { PICK_DAY } from "./quickAddRules";

const RELATIVE_DAYS: readonly [number, string][] = [
  [0, "오늘"],
  [-1, "어제"],
  [-2, "그제"],
];

type Translate = (key: string, params?: Record<string, string | number>) => string;

/** "오늘", "어제", "그제" for the three latest days, else "{m}월 {d}일". */
export function relativeDayLabel(day: DayKey, today: DayKey, t: Translate): string {
  const near = RELATIVE_DAYS.find(([offset]) => shiftDay(today, offset) === day);
  return near ? t(near[1]) : t("{m}월 {d}일", monthDayOf(day));
}

export interface DateMenuProps {
  value: DayKey;
  today: DayKey;
  onChange(day: DayKey): void;
  trigger(trigger: ChoiceTrigger): ReactNode;
}

/**
 * The date picker of both layouts: the three latest days, and "pick" which opens
 * the system date picker of a field that allows no day after today.
 */
export function DateMenu({ value, today, onChange, trigger }: DateMenuProps) {
  const { t } = useTextAccessor();
  const field = useRef<HTMLInputElement>(null);
  const isNear = RELATIVE_DAYS.some(([offset]) => shiftDay(today, offset) === value);
  const options = [
    ...RELATIVE_DAYS.map(([offset, label]) => ({
      value: shiftDay(today, offset),
      label: t(label),
    })),
    { value: PICK_DAY, label: isNear ? t("다른 날") : t("{m}월 {d}일", monthDayOf(value)) },
  ];

  function pickOther() {
    const input = field.current;
    if (!input) return;
    try {
      input.showPicker();
    } catch {
      input.focus();
    }
  }

  return (
    <>
      <ChoiceMenu
        label={t("날짜")}
        options={options}
        value={isNear ? value : PICK_DAY}
        onSelect={(choice) => (choice === PICK_DAY ? pickOther() : onChange(choice))}
        trigger={trigger}
      />
      <input
        ref={field}
        type="date"
        className={styles.dateField}
        aria-label={t("날짜")}
        tabIndex={-1}
        max={today}
        value={value}
        onChange={(event) => {
          if (event.target.value) onChange(event.target.value);
        }}
      />
    </>
  );
}
