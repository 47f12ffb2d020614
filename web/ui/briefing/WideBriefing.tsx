"use client";

import Link from "next/link";
import { Button } from "@/web/ui/frame/Button";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { intlTag } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Briefing.module.css";
import { writtenLine } from "./briefingRules";
import { BriefingStates, ParagraphText } from "./parts";
import { type BriefingState, useBriefingScreen } from "./useBriefingScreen";

/** The briefings on a wide window: the list of past briefings beside the current one. */
export function WideBriefing(state: BriefingState) {
  const view = useBriefingScreen(state);
  const { t, locale } = useTextAccessor();
  const { current, busyId } = view;
  if (!current) {
    return (
      <PageBody>
        <BriefingStates view={view} />
      </PageBody>
    );
  }
  const list = view.list.data ?? [];
  return (
    <PageBody>
      <div className={styles.wide}>
        <nav className={styles.history} aria-labelledby="briefing-history">
          <h2 id="briefing-history" className={styles.historyTitle}>
            {t("지난 브리핑")}
          </h2>
          <ul className={styles.historyList}>
            {list.map((briefing) => (
              <li key={briefing.id}>
                <button
                  type="button"
                  className={styles.historyItem}
                  aria-current={briefing.id === current.id ? "true" : undefined}
                  onClick={() => view.select(briefing.id)}
                >
                  {briefing.label}
                </button>
              </li>
            ))}
          </ul>
        </nav>

        <article className={styles.article} aria-live="polite">
          <p className={styles.written}>
            <span className={styles.dot} aria-hidden="true" />
            {writtenLine(current.writtenAt, intlTag(locale), t)}
          </p>
          <h1 className={styles.heading}>{current.label}</h1>
          {current.paragraphs.map((paragraph, index) => (
            // biome-ignore lint/suspicious/noArrayIndexKey: a briefing's paragraphs never reorder
            <div key={index} className={styles.block}>
              <ParagraphText paragraph={paragraph} />
              {paragraph.evidence ? (
                <Link className={styles.evidence} href={paragraph.evidence.href}>
                  {`${paragraph.evidence.label} ›`}
                </Link>
              ) : null}
            </div>
          ))}

          {current.actions.length > 0 ? (
            <section className={styles.actions} aria-labelledby="briefing-actions">
              <h2 id="briefing-actions" className={styles.sectionTitle}>
                {t("해볼 만한 것")}
              </h2>
              <ul className={styles.actionList}>
                {current.actions.map((action) => (
                  <li key={action.id} className={styles.actionRow}>
                    <IconCircle name={action.icon} size={40} tone="soft" />
                    <span className={styles.actionText}>{action.text}</span>
                    {action.done ? (
                      <button
                        type="button"
                        className={styles.doneMark}
                        disabled
                        aria-label={t("완료")}
                      >
                        <Icon name="check" size={18} />
                      </button>
                    ) : (
                      <Button
                        variant={action.primary ? "primary" : "outline"}
                        height={36}
                        loading={busyId === action.id}
                        onClick={() => view.carryOut(current, action)}
                      >
                        {action.cta}
                      </Button>
                    )}
                  </li>
                ))}
              </ul>
            </section>
          ) : null}

          <footer className={styles.foot}>
            <p className={styles.note}>
              {t("기록된 내역으로 정해진 규칙에 따라 자동으로 썼어요.")}
            </p>
            <div className={styles.rating}>
              <span>{t("도움이 됐나요?")}</span>
              <button
                type="button"
                className={styles.rate}
                aria-pressed={current.helpful === true}
                onClick={() => view.rate(current, true)}
              >
                <Icon name="thumbUp" size={16} />
                {t("도움 됐어요")}
              </button>
              <button
                type="button"
                className={styles.rate}
                aria-pressed={current.helpful === false}
                onClick={() => view.rate(current, false)}
              >
                <Icon name="thumbDown" size={16} />
                {t("별로예요")}
              </button>
            </div>
          </footer>
        </article>
      </div>
    </PageBody>
  );
}
