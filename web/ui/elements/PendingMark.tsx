"use client";

import { useQueuedEntryIds } from "@/web/data/source";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./PendingMark.module.css";

/**
 * "대기 중" beside an entry whose write waits for the network: shown as it
 * will be, counted in the figures, not yet on the server.
 */
export function PendingMark({ entryId }: { entryId: string }) {
  const queued = useQueuedEntryIds();
  const { t } = useTextAccessor();
  if (!queued.has(entryId)) return null;
  return <span className={styles.pending}>{t("대기 중")}</span>;
}
