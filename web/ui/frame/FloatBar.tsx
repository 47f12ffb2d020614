"use client";

import Link from "next/link";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./FloatBar.module.css";

export interface FloatBarProps {
  /** Where the floating back button goes. */
  back: string;
  /** Translated label of the add button; "추가" when absent. */
  addLabel?: string;
  /** Without it there is no add button. */
  onAdd?: () => void;
}

/** A floating back button and an optional add button, for narrow sub-pages. */
export function FloatBar({ back, addLabel, onAdd }: FloatBarProps) {
  const { t } = useTextAccessor();
  const backLabel = t("뒤로");
  return (
    <div className={styles.bar}>
      <Link href={back} className={styles.back} aria-label={backLabel} title={backLabel}>
        <Icon name="arrowLeft" size={22} />
      </Link>
      {onAdd && (
        <button type="button" className={styles.add} onClick={onAdd}>
          <Icon name="plus" size={18} stroke={2.2} />
          <span>{addLabel ?? t("추가")}</span>
        </button>
      )}
    </div>
  );
}
