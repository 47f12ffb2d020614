"use client";

import { ChoiceMenu } from "@/web/ui/frame/ChoiceMenu";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Briefing.module.css";
import { BriefingStates, ParagraphText } from "./parts";
import { type BriefingState, useBriefingScreen } from "./useBriefingScreen";

/** The briefings on a narrow window: one briefing, the others picked from a menu. */
export function NarrowBriefing(state: BriefingState) {
  const view = useBriefingScreen(state);
  const { t } = useTextAccessor();
  const { current, busyId } = view;
  if (!current) {
    return (
      <PageBody>
        <BriefingStates view={view}>
          <h1 className={styles.narrowTitle}>{t("브리핑")}</h1>
        </BriefingStates>
      </PageBody>
    );
  }
  const list = view.list.data ?? [];
  return (
    <PageBody>
      <div className={styles.narrow}>
        <h1 className={styles.srOnly}>{t("브리핑")}</h1>
        <ChoiceMenu
          label={t("지난 브리핑")}
          closable
          options={list.map((briefing) => ({ value: briefing.id, label: briefing.label }))}
          value={current.id}
          onSelect={view.select}
          trigger={(trigger) => (
            <button
              type="button"
              ref={trigger.ref}
              {...trigger.props}
              className={styles.pick}
              onClick={(event) => {
                event.stopPropagation();
                trigger.toggle();
              }}
            >
              <span className={styles.pickKind}>{t("브리핑")}</span>
              <span className={styles.pickLabel}>{current.label}</span>
              <Icon name="chevDown" size={18} />
            </button>
          )}
        />

        <div className={styles.narrowText} aria-live="polite">
          {current.paragraphs.map((paragraph, index) => (
            // biome-ignore lint/suspicious/noArrayIndexKey: a briefing's paragraphs never reorder
            <ParagraphText key={index} paragraph={paragraph} />
          ))}
        </div>

        {current.actions.length > 0 ? (
          <section className={styles.card} aria-labelledby="briefing-actions">
            <h2 id="briefing-actions" className={styles.sectionTitle}>
              {t("해볼 만한 것")}
            </h2>
            {current.actions.map((action) => (
              <button
                key={action.id}
                type="button"
                className={styles.actionButton}
                disabled={action.done || busyId === action.id}
                aria-busy={busyId === action.id || undefined}
                onClick={() => view.carryOut(current, action)}
              >
                <IconCircle name={action.icon} size={40} tone="soft" />
                <span className={styles.actionText}>{action.text}</span>
                {action.done ? (
                  <span className={styles.doneText} role="img" aria-label={t("완료")}>
                    <Icon name="check" size={18} />
                  </span>
                ) : action.primary ? (
                  <span className={styles.cta}>{action.cta}</span>
                ) : (
                  <span
                    className={styles.chevron}
                    role="img"
                    aria-label={action.cta}
                    title={action.cta}
                  >
                    <Icon name="right" size={18} />
                  </span>
                )}
              </button>
            ))}
          </section>
        ) : null}

        <p className={styles.note}>{t("내역으로 자동으로 썼어요.")}</p>
      </div>
    </PageBody>
  );
}
