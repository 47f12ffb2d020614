"use client";

import Link from "next/link";
import { useMemo } from "react";
import { currentMonthKey } from "@/web/data/source";
import { swipeMonth } from "@/web/ledger/swipeMonth";
import { ProgressBar } from "@/web/ui/elements/ProgressBar";
import { Button } from "@/web/ui/frame/Button";
import { ChoiceMenu } from "@/web/ui/frame/ChoiceMenu";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import {
  CATEGORY_SETTINGS,
  IncomeRows,
  monthParts,
  OwnerBar,
  OwnerRows,
  PrintMonth,
  ReportStates,
  SORT_INBOX,
} from "./parts";
import styles from "./Reports.module.css";
import type { ReportView } from "./ReportsScreen";
import { paceLine, type ReportData, reportMonthChoices } from "./reportData";

const SWIPE_DISTANCE = 64;
const SWIPE_RATIO = 2;

/** The month report on a narrow window: one column, the month picked from a sheet or by a swipe. */
export function NarrowReport(view: ReportView) {
  const { t } = useTextAccessor();
  const { month, canNext, setMonth } = view;
  const current = currentMonthKey();
  const swipe = useMemo(
    () => swipeMonth(month, canNext, setMonth, SWIPE_DISTANCE, SWIPE_RATIO, true),
    [month, canNext, setMonth],
  );
  const { m } = monthParts(month);
  return (
    <PageBody>
      <div
        className={styles.report}
        data-report=""
        onTouchStart={swipe.onTouchStart}
        onTouchEnd={swipe.onTouchEnd}
      >
        <div className={styles.narrowHead}>
          <h1 className={styles.title}>{t("리포트")}</h1>
          <ChoiceMenu
            label={t("달 고르기")}
            closable
            align="end"
            options={reportMonthChoices(current, month).map((value) => ({
              value,
              label: t("{y}년 {m}월", monthParts(value)),
            }))}
            value={month}
            onSelect={setMonth}
            trigger={(trigger) => (
              <button
                type="button"
                ref={trigger.ref}
                {...trigger.props}
                className={styles.monthButton}
                aria-label={`${t("{m}월", { m })}, ${t("달 고르기")}`}
                onClick={(event) => {
                  event.stopPropagation();
                  trigger.toggle();
                }}
              >
                {t("{m}월", { m })}
                <Icon name="chevDown" size={16} />
              </button>
            )}
          />
        </div>
        <PrintMonth month={month} titled={false} />
        <ReportStates view={view}>{(data) => <NarrowContent data={data} />}</ReportStates>
      </div>
    </PageBody>
  );
}

function NarrowContent({ data }: { data: ReportData }) {
  const { t, locale } = useTextAccessor();
  const { currency } = useDisplayContext();
  const money = (amount: number) => formatMoney(amount, currency);
  const line = data.fixedPace && paceLine(data.fixedPace, data.isCurrent);
  const spentCategories = data.categories.filter((c) => c.spent > 0);
  const goalShare = data.savingGoal ? data.saving / data.savingGoal : null;
  return (
    <>
      <section className={styles.block} aria-label={t("쓴 돈")}>
        <p className={styles.label}>{t("쓴 돈")}</p>
        <p className={styles.hero}>
          <Amount value={data.spent} big />
        </p>
        {data.budget !== null ? (
          <p className={styles.mutedText}>
            {t("예산 {amount} 중 {n}%", {
              amount: money(data.budget),
              n: data.usedPercent ?? 0,
            })}
          </p>
        ) : (
          <Link href={CATEGORY_SETTINGS} className={styles.pill}>
            {t("예산 정하기")}
          </Link>
        )}
      </section>

      {line && data.fixedPace && (
        <section className={`${styles.card} ${styles.block}`}>
          <div className={styles.cardHead}>
            <span>{t(line.label)}</span>
            <strong className={line.over ? styles.danger : styles.accent}>
              <Amount value={line.amount} />
            </strong>
          </div>
          <ProgressBar
            value={line.fill}
            height={14}
            tone={line.over ? "danger" : "accent"}
            label={`${t(line.label)} ${money(line.amount)}`}
          />
          <div className={styles.cardRow}>
            <span className={styles.mutedText}>{t("남은 예산")}</span>
            <Amount value={data.pace.left ?? 0} sym={false} sign={(data.pace.left ?? 0) < 0} />
          </div>
        </section>
      )}

      <section className={`${styles.card} ${styles.block}`}>
        <div className={styles.cardHead}>
          <h2 className={styles.sectionTitle}>{t("저축")}</h2>
          {data.savingGoal !== null && (
            <span className={styles.mutedText}>
              {t("목표 {amount}", { amount: formatNumber(data.savingGoal, currency) })}
            </span>
          )}
        </div>
        <p className={styles.figure}>
          <Amount value={data.saving} />
        </p>
        {goalShare !== null && (
          <ProgressBar
            value={goalShare}
            height={8}
            tone="accent"
            label={t("저축 목표 {n}%", { n: Math.round(100 * goalShare) })}
          />
        )}
        {data.lastSaving !== null && (
          <p className={styles.mutedText}>
            {t("지난달 {amount}", { amount: money(data.lastSaving) })}
          </p>
        )}
      </section>

      {(spentCategories.length > 0 || data.unsorted) && (
        <section className={styles.block}>
          <h2 className={styles.sectionTitle}>{t("카테고리")}</h2>
          <ul className={styles.bars}>
            {spentCategories.map((c) => {
              const name = categoryLabel(c.name, locale);
              return (
                <li key={c.id} className={styles.barItem}>
                  <div className={styles.barHead}>
                    <span>{name}</span>
                    <Amount value={c.spent} sym={false} />
                  </div>
                  <ProgressBar value={c.share} label={`${name} ${money(c.spent)}`} />
                </li>
              );
            })}
            {data.unsorted && (
              <li className={styles.barItem}>
                <Link href={SORT_INBOX} className={styles.barLink}>
                  <div className={styles.barHead}>
                    <span>
                      {t("정리 필요")}{" "}
                      <span className={styles.mutedText}>
                        {t("{n}건", { n: data.unsorted.count })}
                      </span>
                    </span>
                    <Amount value={data.unsorted.amount} sym={false} />
                  </div>
                  <ProgressBar
                    value={data.unsorted.share}
                    tone="muted"
                    label={`${t("정리 필요")} ${money(data.unsorted.amount)}`}
                  />
                </Link>
              </li>
            )}
          </ul>
        </section>
      )}

      {data.spent > 0 && (
        <section className={styles.block}>
          <h2 className={styles.sectionTitle}>{t("누가 썼나")}</h2>
          <OwnerBar owners={data.who} height={14} />
          <OwnerRows owners={data.who} />
        </section>
      )}

      {data.incomes.length > 0 && (
        <section className={styles.block}>
          <h2 className={styles.sectionTitle}>{t("수입")}</h2>
          <IncomeRows data={data} />
        </section>
      )}

      <div className={styles.noPrint}>
        <Button variant="secondary" block href={CATEGORY_SETTINGS}>
          {t("예산 · 목표 바꾸기")}
        </Button>
      </div>
    </>
  );
}
