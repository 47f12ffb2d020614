"use client";

import { Icon } from "@/web/ui/icons/Icon";
import styles from "./ToastRegion.module.css";
import { useUiFlags } from "./uiFlags";

/** The polite live region holding the page's toasts, drawn after the page. */
export function ToastRegion() {
  const toasts = useUiFlags((flags) => flags.toasts);
  return (
    <div className={styles.region} aria-live="polite">
      {toasts.map((toast) => (
        <div
          key={toast.id}
          className={`${styles.toast} ${styles[toast.tone]}`}
          role={toast.tone === "error" ? "alert" : "status"}
        >
          {toast.tone === "success" && (
            <span className={styles.check}>
              <Icon name="check" size={16} stroke={2.4} />
            </span>
          )}
          <span className={styles.message}>{toast.message}</span>
          {toast.action && (
            <button type="button" className={styles.action} onClick={toast.action.run}>
              {toast.action.label}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
