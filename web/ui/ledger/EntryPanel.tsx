"use client";

import { useRef, useState } from "react";
import type { Category, Who } from "@/web/data/records";
import { monthDayOf, noonOf, useHousehold } from "@/web/data/source";
import {
  categoryChoices,
  type LedgerRow,
  memberName,
  timeLabel,
  whoChoices,
} from "@/web/ledger/ledgerView";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { Button } from "@/web/ui/frame/Button";
import { ChoiceMenu } from "@/web/ui/frame/ChoiceMenu";
import { Overlay } from "@/web/ui/frame/Overlay";
import { SidePanel } from "@/web/ui/frame/SidePanel";
import { whenHistorySettled } from "@/web/ui/frame/sheetHistory";
import { setUiFlags } from "@/web/ui/frame/uiFlags";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { Amount } from "@/web/ui/money/Amount";
import type { CurrencyCode } from "@/web/ui/money/currencies";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { intlTag } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { MenuTrigger } from "./controls";
import styles from "./Detail.module.css";
import { useEntryChanges, useHasPartner } from "./ledgerData";
import { useRowTitle } from "./rows";

export const MEMO_MAX = 500;

function editInQuickAdd(entry: { id: string; date: string }) {
  setUiFlags({ quickAddRequest: { editId: entry.id, editMonth: entry.date.slice(0, 7) } });
}

function Hero({ row, big }: { row: LedgerRow; big: boolean }) {
  const { t, locale } = useTextAccessor();
  const { entry } = row;
  const tag = intlTag(locale);
  const { m, d } = monthDayOf(entry.date);
  const parts = [t("{m}월 {d}일", { m, d })];
  if (!big)
    parts.push(new Intl.DateTimeFormat(tag, { weekday: "long" }).format(noonOf(entry.date)));
  parts.push(timeLabel(entry.time, tag));
  return (
    <div className={styles.hero}>
      <IconCircle name={row.icon} size={big ? 64 : 52} tone={row.unsorted ? "dashed" : "fill"} />
      <p className={styles.name}>{categoryLabel(entry.name, locale)}</p>
      <span className={`${styles.amount} ${entry.kind === "income" ? styles.income : ""}`}>
        <Amount value={entry.amount} />
      </span>
      {entry.original && (
        <span className={styles.original}>
          <Amount
            value={entry.original.amount}
            currency={entry.original.currency as CurrencyCode}
          />{" "}
          {entry.original.currency}
        </span>
      )}
      <span className={styles.time}>{parts.filter(Boolean).join(" ")}</span>
    </div>
  );
}

function IconButton({
  label,
  icon,
  disabled = false,
  onClick,
}: {
  label: string;
  icon: string;
  disabled?: boolean;
  onClick: (() => void) | undefined;
}) {
  return (
    <button
      type="button"
      className={styles.iconButton}
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
    >
      <Icon name={icon} />
    </button>
  );
}

export interface EntryPanelProps {
  row: LedgerRow;
  categories: readonly Category[];
  previous?: () => void;
  next?: () => void;
  onClose(): void;
  onDelete(): void;
}

/** The entry detail beside the list on wide windows: owner, category and memo change here. */
export function EntryPanel({
  row,
  categories,
  previous,
  next,
  onClose,
  onDelete,
}: EntryPanelProps) {
  const { t, locale } = useTextAccessor();
  const owner = useOwnerLabel();
  const title = useRowTitle();
  const hasPartner = useHasPartner();
  const household = useHousehold();
  const changes = useEntryChanges();
  const { entry } = row;
  const kindCategories = categoryChoices(categories, entry.kind);
  const categoryText = row.unsorted ? (
    <span className={styles.accent}>{t("정리")}</span>
  ) : (
    <span>{title(row)}</span>
  );
  return (
    <SidePanel label={t("내역 상세")} onClose={onClose}>
      <div className={styles.top}>
        <IconButton label={t("이전 내역")} icon="chevUp" disabled={!previous} onClick={previous} />
        <IconButton label={t("다음 내역")} icon="chevDown" disabled={!next} onClick={next} />
        <span className={styles.spacer} />
        <IconButton label={t("닫기")} icon="x" onClick={onClose} />
      </div>
      <Hero row={row} big={false} />
      <div className={styles.rows}>
        <div className={styles.row}>
          <span className={styles.label}>{t("누구")}</span>
          <ChoiceMenu
            label={t("누구")}
            align="end"
            options={whoChoices(hasPartner).map((who) => ({ value: who, label: owner(who) }))}
            value={entry.who}
            onSelect={(who) => changes.setWho([entry.id], who as Who)}
            trigger={(trigger) => (
              <MenuTrigger trigger={trigger} className={styles.menuButton}>
                <span>{owner(entry.who)}</span>
              </MenuTrigger>
            )}
          />
        </div>
        <div className={styles.row}>
          <span className={styles.label}>{t("카테고리")}</span>
          {kindCategories.length > 0 ? (
            <ChoiceMenu
              label={t("카테고리")}
              align="end"
              options={kindCategories.map((category) => ({
                value: category.id,
                label: categoryLabel(category.name, locale) as string,
                icon: category.icon,
              }))}
              value={entry.categoryId ?? undefined}
              onSelect={(id) => changes.setCategory([entry.id], id)}
              trigger={(trigger) => (
                <MenuTrigger trigger={trigger} className={styles.menuButton}>
                  {categoryText}
                </MenuTrigger>
              )}
            />
          ) : (
            <span className={styles.value}>{title(row)}</span>
          )}
        </div>
        <div className={styles.row}>
          <span className={styles.label}>{t("기록한 사람")}</span>
          <span className={styles.value}>{memberName(household.data, entry.recordedBy, t)}</span>
        </div>
        <MemoRow
          key={entry.id}
          memo={entry.memo}
          onSave={(memo) => changes.setMemo(entry.id, memo)}
        />
      </div>
      <div className={styles.actions}>
        <Button variant="secondary" height={48} block onClick={() => editInQuickAdd(entry)}>
          {t("금액 · 날짜 고치기")}
        </Button>
        <Button variant="danger" height={48} block onClick={onDelete}>
          {t("삭제")}
        </Button>
      </div>
    </SidePanel>
  );
}

/** The memo, changed in place: Enter or leaving the field saves, Escape drops the edit. */
function MemoRow({ memo, onSave }: { memo: string; onSave(memo: string): void }) {
  const { t } = useTextAccessor();
  const [text, setText] = useState<string | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const ended = useRef(false);

  function finish(save: boolean, refocus: boolean) {
    if (ended.current || text === null) return;
    ended.current = true;
    const trimmed = text.trim();
    if (save && trimmed !== memo) onSave(trimmed);
    setText(null);
    if (refocus) requestAnimationFrame(() => buttonRef.current?.focus());
  }

  return (
    <div className={styles.row}>
      <span className={styles.label}>{t("메모")}</span>
      {text === null ? (
        <button
          ref={buttonRef}
          type="button"
          className={styles.menuButton}
          title={memo || undefined}
          onClick={() => {
            ended.current = false;
            setText(memo);
          }}
        >
          <span className={memo ? undefined : styles.placeholder}>{memo || t("쓰기")}</span>
        </button>
      ) : (
        <input
          // biome-ignore lint/a11y/noAutofocus: the field replaces the button that was just pressed
          autoFocus
          className={styles.memoInput}
          aria-label={t("메모")}
          maxLength={MEMO_MAX}
          value={text}
          onChange={(event) => setText(event.target.value)}
          onBlur={() => finish(true, false)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              finish(true, true);
            } else if (event.key === "Escape") {
              event.preventDefault();
              finish(false, true);
            }
          }}
        />
      )}
    </div>
  );
}

export interface EntrySheetProps {
  row: LedgerRow;
  onClose(): void;
  onDelete(): void;
}

/** The entry detail on narrow windows: read-only rows, edit through quick add, delete. */
export function EntrySheet({ row, onClose, onDelete }: EntrySheetProps) {
  const { t } = useTextAccessor();
  const owner = useOwnerLabel();
  const title = useRowTitle();
  const household = useHousehold();
  const { entry } = row;
  return (
    <Overlay mode="sheet" label={t("내역 상세")} onClose={onClose}>
      <div className={styles.sheetHead}>
        <IconButton label={t("닫기")} icon="x" onClick={onClose} />
      </div>
      <Hero row={row} big />
      <div className={styles.sheetRows}>
        <div className={styles.row}>
          <span className={styles.label}>{t("누구")}</span>
          <span className={styles.value}>{owner(entry.who)}</span>
        </div>
        <div className={styles.row}>
          <span className={styles.label}>{t("카테고리")}</span>
          <span className={`${styles.value} ${row.unsorted ? styles.accent : ""}`}>
            {row.unsorted ? t("정리 필요") : title(row)}
          </span>
        </div>
        <div className={styles.row}>
          <span className={styles.label}>{t("기록한 사람")}</span>
          <span className={styles.value}>{memberName(household.data, entry.recordedBy, t)}</span>
        </div>
        {entry.memo !== "" && (
          <div className={styles.row}>
            <span className={styles.label}>{t("메모")}</span>
            <span className={styles.value}>{entry.memo}</span>
          </div>
        )}
      </div>
      <div className={styles.actions}>
        <Button
          variant="secondary"
          height={48}
          block
          onClick={() => {
            onClose();
            // After the sheet has gone and taken its history entry with it.
            setTimeout(() => whenHistorySettled(() => editInQuickAdd(entry)), 0);
          }}
        >
          {t("수정")}
        </Button>
        <Button variant="danger" height={48} block onClick={onDelete}>
          {t("삭제")}
        </Button>
      </div>
    </Overlay>
  );
}
