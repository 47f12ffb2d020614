"use client";

import type { ReactNode } from "react";
import type { MonthKey, Who } from "@/web/data/records";
import { currentMonthKey } from "@/web/data/source";
import { monthChoiceLabel, monthChoices, whoFilterChoices } from "@/web/ledger/ledgerView";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { ChoiceMenu, type ChoiceTrigger } from "@/web/ui/frame/ChoiceMenu";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Ledger.module.css";
import { useHasPartner } from "./ledgerData";

/** A menu's trigger button: the caller's content and a down chevron (or none). */
export function MenuTrigger({
  trigger,
  className,
  label,
  chevron = true,
  children,
}: {
  trigger: ChoiceTrigger;
  className: string | undefined;
  /** Accessible name when the content is not enough. */
  label?: string | undefined;
  chevron?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      ref={trigger.ref}
      {...trigger.props}
      className={className}
      aria-label={label}
      onClick={(event) => {
        event.stopPropagation();
        trigger.toggle();
      }}
    >
      {children}
      {chevron && <Icon name="chevDown" size={14} />}
    </button>
  );
}

/** The month menu of the narrow ledger and the per-kind lists: this month and the 11 before. */
export function MonthMenu({
  month,
  onSelect,
  label,
  children,
}: {
  month: MonthKey;
  onSelect(month: MonthKey): void;
  label?: string | undefined;
  children: ReactNode;
}) {
  const { t } = useTextAccessor();
  return (
    <ChoiceMenu
      label={t("달 고르기")}
      closable
      options={monthChoices(currentMonthKey()).map((value) => ({
        value,
        label: monthChoiceLabel(value, t),
      }))}
      value={month}
      onSelect={onSelect}
      trigger={(trigger) => (
        <MenuTrigger trigger={trigger} className={styles.monthTrigger} label={label}>
          {children}
        </MenuTrigger>
      )}
    />
  );
}

/** Owner chips: "전체", then the owners the household has; the chosen one pressed. */
export function OwnerChips({
  value,
  onChange,
}: {
  value: Who | null;
  onChange(who: Who | null): void;
}) {
  const { t } = useTextAccessor();
  const owner = useOwnerLabel();
  const hasPartner = useHasPartner();
  return (
    <div className={styles.chips}>
      {whoFilterChoices(hasPartner).map((choice) => (
        <button
          key={choice ?? "all"}
          type="button"
          className={styles.chip}
          aria-pressed={value === choice}
          onClick={() => onChange(choice)}
        >
          {choice === null ? t("전체") : owner(choice)}
        </button>
      ))}
    </div>
  );
}
