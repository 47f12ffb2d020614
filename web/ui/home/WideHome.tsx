"use client";

import Link from "next/link";
import { type PointerEvent, useState } from "react";
import type { Household } from "@/web/data/records";
import { OwnerBadge } from "@/web/ui/elements/OwnerBadge";
import { Button } from "@/web/ui/frame/Button";
import { PageBody } from "@/web/ui/frame/PageBody";
import { setUiFlags } from "@/web/ui/frame/uiFlags";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Home.module.css";
import { type HomeFigures, heroAmount } from "./homeFigures";
import { FIGURES, HeroLabel, Rise, TodayRows } from "./homeParts";
import { MonthChart } from "./MonthChart";
import { RollingAmount } from "./RollingAmount";

/** Home on a wide window: hero, the three figures, the month chart, today and the fixed costs. */
export function WideHome({ figures, household }: { figures: HomeFigures; household: Household }) {
  const { t } = useTextAccessor();
  return (
    <PageBody>
      <h1 className={styles.srOnly}>{t("홈")}</h1>
      <Rise delay={40} className={styles.hero}>
        <div className={styles.heroLabel}>
          <HeroLabel figures={figures} />
          {figures.budget !== null ? (
            <span className={styles.pill}>{t("{n}일", { n: figures.pace.daysLeft })}</span>
          ) : (
            <Link href="/app/settings/categories" className={`${styles.pill} ${styles.pillLink}`}>
              {t("예산 정하기")}
            </Link>
          )}
        </div>
        <div className={styles.heroWide}>
          <RollingAmount
            value={heroAmount(figures)}
            currency={figures.currency}
            householdId={household.id}
          />
        </div>
      </Rise>
      <div className={styles.figures}>
        {FIGURES.map((figure, index) => (
          <Rise key={figure.kind} delay={120 + 70 * index}>
            <FigureLink figure={figure} value={figures[figure.field]} currency={figures.currency} />
          </Rise>
        ))}
      </div>
      <Rise delay={320}>
        <MonthChart figures={figures} />
        <div className={styles.columns}>
          <TodayColumn figures={figures} />
          <FixedColumn figures={figures} />
        </div>
      </Rise>
    </PageBody>
  );
}

function FigureLink({
  figure,
  value,
  currency,
}: {
  figure: (typeof FIGURES)[number];
  value: number;
  currency: string;
}) {
  const { t } = useTextAccessor();
  const label = `${t(figure.label)} ${formatMoney(value, currency)}`;
  const [pointer, setPointer] = useState<{ x: number; y: number } | null>(null);
  const follow = (event: PointerEvent) =>
    setPointer(event.pointerType === "mouse" ? { x: event.clientX, y: event.clientY } : null);
  return (
    <Link
      href={figure.href}
      className={styles.figure}
      data-kind={figure.kind}
      aria-label={label}
      onPointerEnter={follow}
      onPointerMove={follow}
      onPointerLeave={() => setPointer(null)}
    >
      <span className={styles.figureHead}>
        <Icon name={figure.icon} size={18} />
        {t(figure.label)}
      </span>{" "}
      {/* The space keeps the label's words apart from the amount's in the text read out. */}
      <span className={styles.figureValue}>
        <Amount value={value} />
      </span>
      {pointer && (
        <span
          className={styles.pointerLabel}
          aria-hidden="true"
          style={{ left: pointer.x + 14, top: pointer.y + 18 }}
        >
          {label}
        </span>
      )}
    </Link>
  );
}

function TodayColumn({ figures }: { figures: HomeFigures }) {
  const { t } = useTextAccessor();
  const { todayEntries, unsorted } = figures;
  return (
    <section className={styles.column} aria-labelledby="home-today">
      <div className={styles.columnHead}>
        <h2 id="home-today" className={styles.columnTitle}>
          {t("오늘")}
        </h2>
        <span className={styles.columnTotal}>
          {formatNumber(figures.todayTotal, figures.currency)}
        </span>
        {unsorted > 0 && (
          <Link
            href="/app/ledger/sort"
            className={`${styles.pill} ${styles.pillLink} ${styles.columnPill}`}
            title={t("정리할 내역 {n}건", { n: unsorted })}
          >
            {t("정리")} {unsorted}
          </Link>
        )}
      </div>
      {todayEntries.length === 0 ? (
        <div className={styles.columnEmpty}>
          <p>{t("오늘은 아직 쓴 내역이 없어요")}</p>
          <Button height={44} onClick={() => setUiFlags({ quickAddRequest: {} })}>
            <Icon name="plus" size={18} stroke={2.2} />
            {t("기록")}
          </Button>
        </div>
      ) : (
        <TodayRows entries={todayEntries} />
      )}
    </section>
  );
}

function FixedColumn({ figures }: { figures: HomeFigures }) {
  const { t, locale } = useTextAccessor();
  const { upcoming, currency } = figures;
  const dotsLabel = t("고정비 {total}개 중 {paid}개 냄", {
    total: upcoming.count,
    paid: upcoming.paidCount,
  });
  return (
    <section className={styles.column} aria-labelledby="home-fixed">
      <div className={styles.columnHead}>
        <h2 id="home-fixed" className={styles.columnTitle}>
          {upcoming.day === null ? t("고정비") : t("{d}일", { d: upcoming.day })}
        </h2>
        <span className={styles.columnTotal}>{formatNumber(upcoming.total, currency)}</span>
        {upcoming.count > 0 && (
          <Link
            href="/app/settings/fixed"
            className={styles.dots}
            title={dotsLabel}
            aria-label={dotsLabel}
          >
            {Array.from({ length: upcoming.count }, (_, index) => (
              <span
                // biome-ignore lint/suspicious/noArrayIndexKey: dots are positions
                key={index}
                className={styles.dot}
                data-lit={index < upcoming.paidCount ? "" : undefined}
              />
            ))}
          </Link>
        )}
      </div>
      {upcoming.items.length === 0 ? (
        upcoming.count === 0 ? (
          <div className={styles.columnEmpty}>
            <p>{t("고정비를 한 번만 등록해 두세요")}</p>
            <Button variant="secondary" height={44} href="/app/settings/fixed">
              {t("고정비 추가")}
            </Button>
          </div>
        ) : (
          <div className={styles.columnEmpty}>
            <p>{t("이번 달 고정비는 다 냈어요")}</p>
          </div>
        )
      ) : (
        <div className={styles.rows}>
          {upcoming.items.map((cost) => (
            <Link key={cost.id} href="/app/settings/fixed" className={styles.row}>
              <span className={styles.dayCircle}>{cost.day}</span>
              <span className={styles.rowName}>{categoryLabel(cost.name, locale)}</span>
              <OwnerBadge who={cost.who} slot />
              <span className={styles.rowAmount}>{formatNumber(cost.amount, currency)}</span>
            </Link>
          ))}
        </div>
      )}
    </section>
  );
}
