"use client";

import Link from "next/link";
import type { ReactNode } from "react";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./MobileBar.module.css";

export interface MobileBarProps {
  /** Translated title. */
  title: string;
  /** Where the back button goes; without it `onBack` runs, else history goes back. */
  back?: string;
  onBack?: () => void;
  right?: ReactNode;
}

/** The narrow-screen title bar with a back button. */
export function MobileBar({ title, back, onBack, right }: MobileBarProps) {
  const { t } = useTextAccessor();
  const label = t("뒤로");
  return (
    <header className={styles.bar}>
      {back !== undefined ? (
        <Link href={back} className={styles.back} aria-label={label} title={label}>
          <Icon name="arrowLeft" size={22} />
        </Link>
      ) : (
        <button
          type="button"
          className={styles.back}
          aria-label={label}
          title={label}
          onClick={() => (onBack ? onBack() : window.history.back())}
        >
          <Icon name="arrowLeft" size={22} />
        </button>
      )}
      <h1 className={styles.title}>{title}</h1>
      <div className={styles.right}>{right}</div>
    </header>
  );
}
