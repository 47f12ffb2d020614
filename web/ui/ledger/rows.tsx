"use client";

import { type ReactNode, useEffect, useRef, useState } from "react";
import { type LedgerRow, rowTitle } from "@/web/ledger/ledgerView";
import { OwnerBadge } from "@/web/ui/elements/OwnerBadge";
import { PendingMark } from "@/web/ui/elements/PendingMark";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { Amount } from "@/web/ui/money/Amount";
import type { CurrencyCode } from "@/web/ui/money/currencies";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Ledger.module.css";

/** The signed amount without currency symbol; the foreign original, with its symbol, beneath. */
export function RowAmount({ row }: { row: LedgerRow }) {
  const { original, kind } = row.entry;
  return (
    <span className={`${styles.amountCell} ${kind === "income" ? styles.income : ""}`}>
      <Amount value={row.value} sym={false} sign />
      {original && (
        <span className={styles.original}>
          <Amount value={original.amount} currency={original.currency as CurrencyCode} />
        </span>
      )}
    </span>
  );
}

/** The row's title text for its kind and category, translated. */
export function useRowTitle(): (row: LedgerRow) => string {
  const { t, locale } = useTextAccessor();
  return (row) =>
    rowTitle(row.entry.kind, row.category, t, (name) => categoryLabel(name, locale) as string);
}

export interface WideRowProps {
  row: LedgerRow;
  checked: boolean;
  open: boolean;
  inTabOrder: boolean;
  onOpen(): void;
  onToggle(): void;
  onFocus(): void;
  onKeyDown(event: React.KeyboardEvent<HTMLDivElement>): void;
}

/**
 * One row of the wide month list: an option of the multi-select list box, named
 * by what it shows. The tick is a picture of the option's selected state, not a
 * control of its own: a mouse click on it toggles, the keyboard has Space.
 */
export function WideRow({
  row,
  checked,
  open,
  inTabOrder,
  onOpen,
  onToggle,
  onFocus,
  onKeyDown,
}: WideRowProps) {
  const { t, locale } = useTextAccessor();
  const title = useRowTitle();
  const { entry } = row;
  const name = categoryLabel(entry.name, locale) as string;
  return (
    <div
      role="option"
      aria-selected={checked}
      tabIndex={inTabOrder ? 0 : -1}
      data-row-id={entry.id}
      className={`${styles.row} ${open ? styles.rowOpen : ""}`}
      onClick={onOpen}
      onFocus={onFocus}
      onKeyDown={onKeyDown}
    >
      <IconCircle
        name={row.icon}
        size={40}
        tone={row.unsorted ? "dashed" : open ? "plain" : "fill"}
      />
      <span
        aria-hidden="true"
        title={checked ? t("선택 풀기") : t("고르기")}
        className={styles.check}
        onClick={(event) => {
          event.stopPropagation();
          onToggle();
        }}
      />
      <span className={styles.main}>
        <span className={styles.name}>
          {name}
          <PendingMark entryId={entry.id} />
        </span>
        {entry.memo && <span className={styles.sub}>{entry.memo}</span>}
      </span>
      <span className={`${styles.titleCell} ${row.unsorted ? styles.unsortedText : ""}`}>
        {row.unsorted ? t("정리") : title(row)}
      </span>
      <OwnerBadge who={entry.who} slot />
      <RowAmount row={row} />
    </div>
  );
}

/** A narrow row: icon, name, a sub-line and the signed amount. */
export function CompactRow({
  row,
  sub,
  onOpen,
}: {
  row: LedgerRow;
  sub: ReactNode;
  onOpen(): void;
}) {
  const { locale } = useTextAccessor();
  const name = categoryLabel(row.entry.name, locale) as string;
  return (
    <button
      type="button"
      className={styles.row}
      style={{ width: "100%", border: 0, background: "none", font: "inherit", textAlign: "start" }}
      data-row-id={row.entry.id}
      onClick={onOpen}
    >
      <IconCircle name={row.icon} size={40} tone={row.unsorted ? "dashed" : "fill"} />
      <span className={styles.main}>
        <span className={styles.name}>
          {name}
          <PendingMark entryId={row.entry.id} />
        </span>
        <span className={styles.sub}>{sub}</span>
      </span>
      <RowAmount row={row} />
    </button>
  );
}

/** The narrow sub-line: "정리 필요", or the row title · owner. */
export function useNarrowSub(): (row: LedgerRow) => ReactNode {
  const { t } = useTextAccessor();
  const title = useRowTitle();
  const owner = useOwnerLabel();
  return (row) =>
    row.unsorted ? (
      <span className={styles.unsortedText}>{t("정리 필요")}</span>
    ) : (
      [title(row), owner(row.entry.who)].filter(Boolean).join(" · ")
    );
}

const FIRST_ITEMS = 120;
const MORE_ITEMS = 400;

/**
 * How many of a long list to draw: a first screenful at once, then more each
 * time the end comes near, so a month of thousands of entries shows at once
 * and fills in while scrolling. `reset` starts over (a new month or filter).
 */
export function useGrowingLimit(total: number, reset: unknown) {
  const [limit, setLimit] = useState(FIRST_ITEMS);
  const sentinel = useRef<HTMLDivElement>(null);
  // biome-ignore lint/correctness/useExhaustiveDependencies: `reset` is the signal to start over
  useEffect(() => setLimit(FIRST_ITEMS), [reset]);
  useEffect(() => {
    const element = sentinel.current;
    if (!element || limit >= total || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (seen) => {
        if (seen.some((item) => item.isIntersecting)) setLimit((was) => was + MORE_ITEMS);
      },
      { rootMargin: "1200px 0px" },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [limit, total]);
  const more = limit < total ? <div ref={sentinel} className={styles.more} /> : null;
  return { limit, more };
}
