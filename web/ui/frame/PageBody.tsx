import type { ReactNode } from "react";
import styles from "./PageBody.module.css";

/** The page container; `sub` narrows it for sub-pages such as settings. */
export function PageBody({ sub = false, children }: { sub?: boolean; children: ReactNode }) {
  return <div className={sub ? `${styles.body} ${styles.sub}` : styles.body}>{children}</div>;
}
