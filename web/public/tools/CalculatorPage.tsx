import type { ReactNode } from "react";
import styles from "./tools.module.css";

export type Question = { q: string; a: string };

/**
 * A calculator's page: the two-line heading and sub-line, the calculator, then
 * how it computes, as questions and answers.
 */
export function CalculatorPage({
  title,
  accent,
  lead,
  questions,
  children,
}: {
  title: string;
  accent: string;
  lead: string;
  questions: readonly Question[];
  children: ReactNode;
}) {
  return (
    <div className={styles.page}>
      <header className={styles.hero}>
        <h1 className={styles.heading}>
          {title}
          <span className={styles.headingAccent}>{accent}</span>
        </h1>
        <p className={styles.lead}>{lead}</p>
      </header>
      {children}
      <section className={styles.method} aria-labelledby="method-heading">
        <h2 id="method-heading" className={styles.methodHeading}>
          계산 방법
        </h2>
        <dl className={styles.questions}>
          {questions.map(({ q, a }) => (
            <div key={q} className={styles.question}>
              <dt>{q}</dt>
              <dd>{a}</dd>
            </div>
          ))}
        </dl>
      </section>
    </div>
  );
}
