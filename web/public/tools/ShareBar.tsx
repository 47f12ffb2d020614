import { barShare } from "./calculatorView";
import styles from "./tools.module.css";

/** Two parts side by side by share of 100 (see `barShare`). */
export function ShareBar({ first }: { first: number }) {
  return (
    <div className={styles.bar} aria-hidden="true">
      <span
        className={styles.barFirst}
        style={{ flexGrow: barShare(first) }}
        data-bar-part="first"
      />
      <span
        className={styles.barSecond}
        style={{ flexGrow: barShare(100 - first) }}
        data-bar-part="second"
      />
    </div>
  );
}
