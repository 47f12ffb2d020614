import type { ReactNode } from "react";
import styles from "./EmptyState.module.css";

export interface EmptyStateProps {
  /** Translated title. */
  title: string;
  /** Translated hint under the title. */
  hint?: string;
  /** An element under the texts, usually a button. */
  action?: ReactNode;
  /** Announces the block as an alert (errors). */
  alert?: boolean;
}

/** A calm block for "nothing here" and "something failed". */
export function EmptyState({ title, hint, action, alert = false }: EmptyStateProps) {
  return (
    <div className={styles.empty} role={alert ? "alert" : undefined}>
      <p className={styles.title}>{title}</p>
      {hint ? <p className={styles.hint}>{hint}</p> : null}
      {action ? <div className={styles.action}>{action}</div> : null}
    </div>
  );
}
