"use client";

import type { ReactNode } from "react";
import type { LedgerDay, LedgerRow } from "@/web/ledger/ledgerView";
import { Amount } from "@/web/ui/money/Amount";
import styles from "./Ledger.module.css";
import { useGrowingLimit } from "./rows";

export interface DayGroupsProps {
  days: readonly LedgerDay[];
  rowCount: number;
  /** Starts the drawn part over when it changes. */
  resetKey: unknown;
  label(day: LedgerDay): string;
  /** The day total beside the label. */
  showTotal: boolean;
  renderRow(row: LedgerRow): ReactNode;
}

/**
 * Rows grouped under day headers, drawn a part at a time (see `useGrowingLimit`)
 * so a long month shows its first rows without waiting for the rest.
 */
export function DayGroups({
  days,
  rowCount,
  resetKey,
  label,
  showTotal,
  renderRow,
}: DayGroupsProps) {
  const { limit, more } = useGrowingLimit(rowCount, resetKey);
  const groups: ReactNode[] = [];
  let left = limit;
  for (const day of days) {
    if (left <= 0) break;
    const rows = day.rows.length > left ? day.rows.slice(0, left) : day.rows;
    left -= rows.length;
    const text = label(day);
    groups.push(
      // biome-ignore lint/a11y/useSemanticElements: a group of options inside a list box; a fieldset is no list-box child
      <div key={day.date} role="group" aria-label={text}>
        <div className={styles.dayHead} aria-hidden="true">
          <span>{text}</span>
          {showTotal && (
            <span>
              <Amount value={day.total} sym={false} sign />
            </span>
          )}
        </div>
        {rows.map(renderRow)}
      </div>,
    );
  }
  return (
    <>
      {groups}
      {more}
    </>
  );
}
