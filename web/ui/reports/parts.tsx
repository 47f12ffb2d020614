"use client";

import { type ReactNode, useEffect, useMemo } from "react";
import type { Who } from "@/web/data/records";
import { currentMonthKey, now } from "@/web/data/source";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { Button } from "@/web/ui/frame/Button";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { openQuickAdd } from "@/web/ui/frame/uiFlags";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Reports.module.css";
import type { ReportView } from "./ReportsScreen";
import { type ReportData, type ReportOwner, reportData } from "./reportData";

export const CATEGORY_SETTINGS = "/app/settings/categories";
export const SORT_INBOX = "/app/ledger/sort";

/** "{y}년 {m}월" of the shown month, for print and picker labels. */
export function monthParts(month: string): { y: number; m: number } {
  return { y: Number(month.slice(0, 4)), m: Number(month.slice(5, 7)) };
}

interface ReportFigures {
  data: ReportData | undefined;
  /** A source the report needs failed (the previous month's entries never count). */
  error: boolean;
  retry(): void;
}

/** The figures of the shown month once its sources are there, recomputed when one changes. */
function useReportFigures({ month, reads }: ReportView): ReportFigures {
  const { household, categories, entries, previous, fixed } = reads;
  const isCurrent = month === currentMonthKey();
  const needed = isCurrent
    ? [household, categories, entries, fixed]
    : [household, categories, entries];
  const data = useMemo(
    () =>
      household.data && categories.data && entries.data && (!isCurrent || fixed.data)
        ? reportData({
            month,
            now: now(),
            household: household.data,
            categories: categories.data,
            entries: entries.data,
            previous: previous.data,
            fixed: fixed.data,
          })
        : undefined,
    [month, isCurrent, household.data, categories.data, entries.data, previous.data, fixed.data],
  );
  return {
    data,
    error: data === undefined && needed.some((source) => source.error),
    retry: () => {
      for (const source of needed) source.retry();
    },
  };
}

/**
 * The report's content once its figures are there; before that the load-error
 * block (a needed source failed) or a skeleton, and for a month without
 * entries the empty block ("기록" only in the current month).
 */
export function ReportStates({
  view,
  children,
}: {
  view: ReportView;
  children: (data: ReportData) => ReactNode;
}) {
  const { t } = useTextAccessor();
  const { data, error, retry } = useReportFigures(view);
  useEffect(() => {
    if (data || error) markIntroContentReady();
  }, [data, error]);
  if (!data) return error ? <LoadError retry={retry} /> : <Skeleton rows={5} />;
  if (data.empty) {
    return (
      <EmptyState
        title={t("이 달에는 내역이 없어요")}
        action={
          data.isCurrent ? (
            <Button height={44} onClick={openQuickAdd}>
              <Icon name="plus" size={18} />
              {t("기록")}
            </Button>
          ) : undefined
        }
      />
    );
  }
  return <>{children(data)}</>;
}

const OWNER_TONE: Record<Who, string | undefined> = {
  both: styles.both,
  me: styles.me,
  partner: styles.partner,
};

/** One image of the owners' shares: a segment per owner with spending, named by every owner's percent. */
export function OwnerBar({ owners, height }: { owners: readonly ReportOwner[]; height: number }) {
  const owner = useOwnerLabel();
  const label = owners.map((o) => `${owner(o.who)} ${o.percent}%`).join(", ");
  return (
    <div className={styles.ownerBar} style={{ height }} role="img" aria-label={label} title={label}>
      {owners
        .filter((o) => o.amount > 0)
        .map((o) => (
          <span
            key={o.who}
            className={`${styles.segment} ${OWNER_TONE[o.who]}`}
            style={{ flexGrow: o.amount }}
          />
        ))}
    </div>
  );
}

/** One line per owner: dot, label, percent and amount without symbols. */
export function OwnerRows({ owners }: { owners: readonly ReportOwner[] }) {
  const owner = useOwnerLabel();
  return (
    <ul className={styles.lines}>
      {owners.map((o) => (
        <li key={o.who} className={styles.line}>
          <span className={`${styles.dot} ${OWNER_TONE[o.who]}`} aria-hidden="true" />
          <span className={styles.lineName}>{owner(o.who)}</span>
          <span className={styles.percent}>{o.percent}%</span>
          <span className={styles.lineAmount}>
            <Amount value={o.amount} sym={false} />
          </span>
        </li>
      ))}
    </ul>
  );
}

/** The month's income entries: name, owner and the signed amount in the income colour. */
export function IncomeRows({ data }: { data: ReportData }) {
  const owner = useOwnerLabel();
  const { locale } = useTextAccessor();
  return (
    <ul className={styles.lines}>
      {data.incomes.map((entry) => (
        <li key={entry.id} className={styles.line}>
          <span className={styles.lineName}>
            {categoryLabel(entry.name, locale)}
            {" · "}
            <span className={styles.mutedText}>{owner(entry.who)}</span>
          </span>
          <span className={`${styles.lineAmount} ${styles.income}`}>
            <Amount value={entry.amount} sym={false} sign />
          </span>
        </li>
      ))}
    </ul>
  );
}

/** A line only printing shows: which month of which year the sheet is. */
export function PrintMonth({ month, titled }: { month: string; titled: boolean }) {
  const { t } = useTextAccessor();
  const when = t("{y}년 {m}월", monthParts(month));
  return <p className={styles.printOnly}>{titled ? `${t("리포트")} · ${when}` : when}</p>;
}
