import styles from "./ProgressBar.module.css";

export type ProgressTone = "ink" | "accent" | "muted" | "danger";

export interface ProgressBarProps {
  /** Filled fraction; clamped to 0…1. */
  value: number;
  /** Bar height in pixels. */
  height?: number;
  tone?: ProgressTone;
  /** A reference fraction (for example today's share of the month); clamped to 0…1. */
  marker?: number;
  markerTitle?: string;
  /** Accessible name and tooltip of the whole bar. */
  label: string;
}

/** A fraction of 0…1 as a percentage for CSS; NaN (as from 0 / 0) counts as empty. */
function percent(fraction: number): string {
  const clamped = Number.isNaN(fraction) ? 0 : Math.min(1, Math.max(0, fraction));
  return `${clamped * 100}%`;
}

export function ProgressBar({
  value,
  height = 6,
  tone = "ink",
  marker,
  markerTitle,
  label,
}: ProgressBarProps) {
  return (
    <div className={styles.track} style={{ height }} role="img" aria-label={label} title={label}>
      <div className={`${styles.fill} ${styles[tone]}`} style={{ width: percent(value) }} />
      {marker !== undefined && (
        <div className={styles.marker} style={{ left: percent(marker) }} title={markerTitle} />
      )}
    </div>
  );
}
