"use client";

import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Skeleton.module.css";

const BAR_WIDTHS = [140, 96, 180, 120, 160];

/** A loading placeholder: an optional wide bar, then rows of circle, bar, spacer and short bar. */
export function Skeleton({ rows = 3, hero = true }: { rows?: number; hero?: boolean }) {
  const { t } = useTextAccessor();
  return (
    <div className={styles.skeleton} role="status" aria-label={t("불러오는 중")}>
      {hero && <span className={`${styles.block} ${styles.hero}`} />}
      {Array.from({ length: rows }, (_, index) => (
        // biome-ignore lint/suspicious/noArrayIndexKey: placeholder rows have no identity
        <div key={index} className={styles.row}>
          <span className={`${styles.block} ${styles.circle}`} />
          <span className={styles.block} style={{ width: BAR_WIDTHS[index % BAR_WIDTHS.length] }} />
          <span className={styles.spacer} />
          <span className={styles.block} style={{ width: 64 }} />
        </div>
      ))}
    </div>
  );
}
