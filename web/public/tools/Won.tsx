import styles from "./tools.module.css";
import { formatWon } from "./wonInput";

/** A shown amount: grouped whole won with a smaller "원". */
export function Won({ amount }: { amount: number }) {
  return (
    <span className={styles.won}>
      <span data-amount="">{formatWon(amount)}</span>
      <small className={styles.unit}>원</small>
    </span>
  );
}
