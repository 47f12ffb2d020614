"use client";

import Link from "next/link";
import { useContext } from "react";
import type { Household } from "@/web/data/records";
import { FrameControls } from "@/web/ui/frame/frameControls";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { formatNumber } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Home.module.css";
import { type HomeFigures, heroAmount } from "./homeFigures";
import { FIGURES, HeroLabel, Rise } from "./homeParts";
import { RollingAmount } from "./RollingAmount";
import { SpendingFlow } from "./SpendingFlow";

/**
 * Home on a narrow window. Its header carries the notification bell and the
 * link to the settings, which the narrow frame has no other place for.
 */
export function NarrowHome({ figures, household }: { figures: HomeFigures; household: Household }) {
  const { t } = useTextAccessor();
  const limit = figures.pace.dailyLimit;
  const controls = useContext(FrameControls);
  return (
    <PageBody>
      <h1 className={styles.srOnly}>{t("홈")}</h1>
      <div className={styles.narrowHead}>
        <span className={styles.householdName}>{household.name}</span>
        <span className={styles.headControls}>
          {controls?.bell}
          {controls?.initials}
        </span>
      </div>
      <Rise delay={40}>
        <div className={styles.heroLabel}>
          <HeroLabel figures={figures} />
          {limit !== null ? (
            <span className={styles.pill} title={t("하루에 쓸 수 있는 돈")}>
              {t("하루")} {formatNumber(limit, figures.currency)}
            </span>
          ) : (
            figures.budget === null && (
              <Link href="/app/settings/categories" className={`${styles.pill} ${styles.pillLink}`}>
                {t("예산 정하기")}
              </Link>
            )
          )}
        </div>
        <div className={styles.heroNarrow}>
          <RollingAmount
            value={heroAmount(figures)}
            currency={figures.currency}
            householdId={household.id}
          />
        </div>
        <SpendingFlow figures={figures} />
      </Rise>
      <div className={styles.tiles}>
        {FIGURES.map((figure, index) => (
          <Rise key={figure.kind} delay={160 + 70 * index}>
            <Link href={figure.href} className={styles.tile} data-kind={figure.kind}>
              <span className={styles.tileHead}>
                <Icon name={figure.icon} size={18} />
                {t(figure.label)}
              </span>
              <span className={styles.tileValue}>
                <Amount value={figures[figure.field]} />
              </span>
            </Link>
          </Rise>
        ))}
        <Rise delay={370}>
          {figures.upcoming.count > 0 ? (
            <Link href="/app/settings/fixed" className={styles.tile}>
              <span className={styles.tileHead}>
                <Icon name="repeat" size={18} />
                {t("고정비")}
              </span>
              <span className={styles.tileValue}>
                <Amount value={figures.fixedTotal} />
              </span>
            </Link>
          ) : (
            <Link href="/app/settings/fixed" className={`${styles.tile} ${styles.tileDashed}`}>
              <span className={styles.tileHead}>{t("고정비")}</span>
              <span className={styles.tileHint}>{t("한 번만 등록")}</span>
            </Link>
          )}
        </Rise>
      </div>
      {figures.unsorted > 0 && (
        <Rise delay={440}>
          <Link href="/app/ledger/sort" className={styles.banner}>
            <span className={styles.bannerText}>
              <strong>{t("정리할 내역 {n}건", { n: figures.unsorted })}</strong>
              <span>{t("카테고리만 고르면 돼요")}</span>
            </span>
            <Icon name="right" size={20} />
          </Link>
        </Rise>
      )}
    </PageBody>
  );
}
