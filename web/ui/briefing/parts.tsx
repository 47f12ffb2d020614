"use client";

import type { ReactNode } from "react";
import type { BriefingParagraph } from "@/web/data/records";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { LoadError } from "@/web/ui/frame/LoadError";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Briefing.module.css";
import type { BriefingView } from "./useBriefingScreen";

/** One paragraph: emphasised runs carry the figures; runs follow each other as written. */
export function ParagraphText({ paragraph }: { paragraph: BriefingParagraph }) {
  return (
    <p className={styles.paragraph}>
      {paragraph.parts.map((run, index) =>
        run.strong ? (
          // biome-ignore lint/suspicious/noArrayIndexKey: runs are fixed text in a fixed order
          <strong key={index} className={styles.figure}>
            {run.text}
          </strong>
        ) : (
          // biome-ignore lint/suspicious/noArrayIndexKey: runs are fixed text in a fixed order
          <span key={index}>{run.text}</span>
        ),
      )}
    </p>
  );
}

/**
 * What stands in for the briefing while there is none to show: the loading
 * rows, the failed load with its retry, or the note that none is written yet
 * and when the first one comes.
 */
export function BriefingStates({ view, children }: { view: BriefingView; children?: ReactNode }) {
  const { t } = useTextAccessor();
  const { list } = view;
  let state: ReactNode = null;
  if (list.error) state = <LoadError retry={list.retry} />;
  else if (list.loading || !list.data) state = <Skeleton rows={3} />;
  else {
    state = (
      <EmptyState
        title={t("아직 브리핑이 없어요")}
        hint={t("한 주를 다 기록하면 그다음 토요일에 첫 브리핑이 와요")}
      />
    );
  }
  return (
    <>
      {children}
      {state}
    </>
  );
}
