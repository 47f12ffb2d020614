import styles from "./tools.module.css";

/** Two parts side by side by share of 100; each keeps a sliver (share 1) so neither vanishes. */
export function ShareBar({ first }: { first: number }) {
  return (
    <div className={styles.bar} aria-hidden="true">
      <span className={styles.barFirst} style={{ flexGrow: Math.max(first, 1) }} />
      <span className={styles.barSecond} style={{ flexGrow: Math.max(100 - first, 1) }} />
    </div>
  );
}
