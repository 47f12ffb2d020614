import type { ReactNode } from "react";
import type { CalculatorView } from "./calculatorView";
import { ShareBar } from "./ShareBar";
import styles from "./tools.module.css";
import { Won } from "./Won";

/**
 * A calculator's result, announced politely as it changes: the head, the
 * figures, a two-part bar (`first` of 100), the note and the call to action.
 * The `data-*` marks are where the page's script writes a new result.
 */
export function CalculatorResult({
  head,
  view,
  startLink,
}: {
  head: string;
  view: CalculatorView;
  startLink: ReactNode;
}) {
  return (
    <div className={styles.result} aria-live="polite">
      <p className={styles.resultHead}>{head}</p>
      <dl className={styles.figures}>
        {view.figures.map((figure, index) => (
          <div
            // The figures are a fixed list; their labels change with the values.
            // biome-ignore lint/suspicious/noArrayIndexKey: see above
            key={index}
            className={figure.main ? styles.figureMain : styles.figure}
            data-figure={index}
          >
            <dt data-figure-label="">{figure.label}</dt>
            <dd>
              <Won amount={figure.amount} />
            </dd>
          </div>
        ))}
      </dl>
      <ShareBar first={view.first} />
      <p className={styles.note} data-note="">
        {view.note}
      </p>
      {startLink}
    </div>
  );
}
