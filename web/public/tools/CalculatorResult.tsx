import type { ReactNode } from "react";
import { ShareBar } from "./ShareBar";
import styles from "./tools.module.css";
import { Won } from "./Won";

export type Figure = { label: string; amount: number; main?: boolean };

/**
 * A calculator's result, announced politely as it changes: the head, the
 * figures, a two-part bar (`first` of 100), the note and the call to action.
 */
export function CalculatorResult({
  head,
  figures,
  first,
  note,
  startLink,
}: {
  head: string;
  figures: readonly Figure[];
  first: number;
  note: string;
  startLink: ReactNode;
}) {
  return (
    <div className={styles.result} aria-live="polite">
      <p className={styles.resultHead}>{head}</p>
      <dl className={styles.figures}>
        {figures.map((figure) => (
          <div key={figure.label} className={figure.main ? styles.figureMain : styles.figure}>
            <dt>{figure.label}</dt>
            <dd>
              <Won amount={figure.amount} />
            </dd>
          </div>
        ))}
      </dl>
      <ShareBar first={first} />
      <p className={styles.note}>{note}</p>
      {startLink}
    </div>
  );
}
