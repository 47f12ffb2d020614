"use client";

import Link from "next/link";
import { MonthStepper } from "@/web/ui/elements/MonthStepper";
import { ProgressBar } from "@/web/ui/elements/ProgressBar";
import { PageBody } from "@/web/ui/frame/PageBody";
import { IconCircle } from "@/web/ui/icons/IconCircle";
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
import { paceLine, type ReportCategory, type ReportData } from "./reportData";

/** The month report on a wide window: a summary over two columns, months stepped by arrows. */
export function WideReport(view: ReportView) {
  const { t } = useTextAccessor();
  const { month, canNext, setMonth } = view;
  const { m } = monthParts(month);
  return (
    <PageBody>
      <div className={styles.report} data-report="">
        <div className={styles.wideHead}>
          <h1 className={styles.wideTitle}>
            <span className={styles.srOnly}>{t("리포트")} </span>
            {t("{m}월", { m })}
          </h1>
          <MonthStepper month={month} canNext={canNext} onMonth={setMonth} look="round" />
        </div>
        <PrintMonth month={month} titled={true} />
        <ReportStates view={view}>{(data) => <WideContent data={data} />}</ReportStates>
      </div>
    </PageBody>
  );
}

function WideContent({ data }: { data: ReportData }) {
  return (
    <>
      <section className={`${styles.card} ${styles.summary}`}>
        <SummaryLeft data={data} />
        <SummaryRight data={data} />
      </section>
      <div className={styles.columns}>
        <CategoryColumn data={data} />
        <SideColumn data={data} />
      </div>
    </>
  );
}

function SummaryLeft({ data }: { data: ReportData }) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  const n = data.usedPercent ?? 0;
  const usedLabel = t("예산의 {n}% 사용", { n });
  const left = data.pace.left;
  return (
    <div className={styles.summaryPart}>
      {data.budget !== null ? (
        <>
          <p className={styles.heroPercent} role="img" aria-label={usedLabel} title={usedLabel}>
            {n}
            <small>%</small>
          </p>
          <ProgressBar
            value={n / 100}
            height={10}
            tone={n / 100 > 1 ? "danger" : "ink"}
            label={usedLabel}
          />
        </>
      ) : (
        <p
          className={styles.hero}
          role="img"
          aria-label={`${t("쓴 돈")} ${formatMoney(data.spent, currency)}`}
        >
          <Amount value={data.spent} big />
        </p>
      )}
      <dl className={styles.figures}>
        <div>
          <dt>{t("쓴 돈")}</dt>
          <dd>
            <Amount value={data.spent} sym={false} />
          </dd>
        </div>
        <div>
          <dt>{t("남은 돈")}</dt>
          <dd>
            {data.budget !== null && left !== null ? (
              <Amount value={left} sym={false} sign={left < 0} />
            ) : (
              "-"
            )}
          </dd>
        </div>
        <div>
          <dt>
            <Link href={CATEGORY_SETTINGS} className={styles.figureLink}>
              {t("예산")}{" "}
              <span className={styles.accent}>
                {data.budget !== null ? t("바꾸기") : t("정하기")}
              </span>
            </Link>
          </dt>
          <dd>{data.budget !== null ? <Amount value={data.budget} sym={false} /> : "-"}</dd>
        </div>
      </dl>
    </div>
  );
}

function SummaryRight({ data }: { data: ReportData }) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  if (data.budget === null) {
    return (
      <Link href={CATEGORY_SETTINGS} className={`${styles.summaryPart} ${styles.setCard}`}>
        <span>{t("오늘 쓸 수 있는 돈")}</span>
        <strong className={styles.accent}>{t("예산 정하기")}</strong>
      </Link>
    );
  }
  if (!data.fixedPace) return null;
  const line = paceLine(data.fixedPace, data.isCurrent);
  return (
    <div className={styles.summaryPart}>
      <div className={styles.cardHead}>
        <span>{t(line.label)}</span>
        <strong className={`${styles.paceAmount} ${line.over ? styles.danger : styles.accent}`}>
          <Amount value={line.amount} />
        </strong>
      </div>
      <ProgressBar
        value={line.fill}
        height={10}
        tone={line.over ? "danger" : "accent"}
        label={`${t(line.label)} ${formatMoney(line.amount, currency)}`}
      />
      <dl className={styles.figures}>
        <div>
          <dt>{data.isCurrent ? t("오늘 쓴 돈") : t("쓴 돈")}</dt>
          <dd>
            <Amount value={data.fixedPace.used} sym={false} />
          </dd>
        </div>
        <div>
          <dt>{data.isCurrent ? t("하루 한도") : t("쓸 수 있던 돈")}</dt>
          <dd>
            <Amount value={data.fixedPace.allowed} sym={false} />
          </dd>
        </div>
      </dl>
    </div>
  );
}

function CategoryRow({ item }: { item: ReportCategory }) {
  const { t, locale } = useTextAccessor();
  const { currency } = useDisplayContext();
  const name = categoryLabel(item.name, locale);
  const label =
    item.budget === null
      ? t("{name} 예산 없음", { name })
      : t("{name} 예산 {amount} 중 {n}% 사용", {
          name,
          amount: formatMoney(item.budget, currency),
          n: Math.round(100 * item.ratio),
        });
  return (
    <li>
      <Link href={CATEGORY_SETTINGS} className={styles.categoryRow}>
        <IconCircle name={item.icon} size={44} icon={20} />
        <span className={styles.categoryMain}>
          <span className={styles.categoryName}>{name}</span>
          <ProgressBar
            value={item.ratio}
            tone={item.budget === null ? "muted" : item.over > 0 ? "accent" : "ink"}
            label={label}
          />
        </span>
        <span className={styles.categoryFigures}>
          {item.over > 0 ? (
            <span className={styles.accent}>
              <Amount value={item.over} sym={false} sign />
            </span>
          ) : item.budget !== null ? (
            <span className={styles.mutedText}>{Math.round(100 * item.ratio)}%</span>
          ) : null}
          <Amount value={item.spent} sym={false} />
        </span>
      </Link>
    </li>
  );
}

function CategoryColumn({ data }: { data: ReportData }) {
  const { t } = useTextAccessor();
  return (
    <section className={styles.column}>
      <div className={styles.columnHead}>
        <h2 className={styles.sectionTitle}>{t("카테고리")}</h2>
        <Link href={CATEGORY_SETTINGS} className={styles.accentLink}>
          {t("예산 정하기")}
        </Link>
      </div>
      <ul className={styles.categoryList}>
        {data.categories.map((item) => (
          <CategoryRow key={item.id} item={item} />
        ))}
        {data.unsorted && (
          <li>
            <Link href={SORT_INBOX} className={styles.categoryRow}>
              <IconCircle name="q" size={44} icon={20} tone="dashed" />
              <span className={styles.categoryMain}>
                <span className={styles.categoryName}>
                  {t("정리 필요")}{" "}
                  <span className={styles.mutedText}>{t("{n}건", { n: data.unsorted.count })}</span>
                </span>
              </span>
              <span className={styles.categoryFigures}>
                <Amount value={data.unsorted.amount} sym={false} />
              </span>
            </Link>
          </li>
        )}
      </ul>
    </section>
  );
}

function SideColumn({ data }: { data: ReportData }) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  const goalShare = data.savingGoal ? data.saving / data.savingGoal : null;
  return (
    <div className={styles.column}>
      <section className={styles.sideBlock}>
        <h2 className={styles.sectionTitle}>{t("누가")}</h2>
        <OwnerBar owners={data.who} height={12} />
        <OwnerRows owners={data.who} />
      </section>
      <section className={styles.sideBlock}>
        <div className={styles.columnHead}>
          <h2 className={styles.sectionTitle}>{t("저축")}</h2>
          {data.savingGoal !== null && (
            <span
              className={styles.mutedText}
              title={t("목표 {amount}", { amount: formatMoney(data.savingGoal, currency) })}
            >
              {formatNumber(data.savingGoal, currency)}
            </span>
          )}
        </div>
        <p className={styles.figure}>
          <Amount value={data.saving} sym={false} />
        </p>
        {goalShare !== null && (
          <ProgressBar
            value={goalShare}
            tone="accent"
            label={t("저축 목표 {n}%", { n: Math.round(100 * goalShare) })}
          />
        )}
      </section>
      {data.incomes.length > 0 && (
        <section className={styles.sideBlock}>
          <div className={styles.columnHead}>
            <h2 className={styles.sectionTitle}>{t("수입")}</h2>
            <Amount value={data.income} sym={false} />
          </div>
          <IncomeRows data={data} />
        </section>
      )}
    </div>
  );
}
