"use client";

import type { Member } from "@/web/data/records";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Settings.module.css";

/** My initial and, with a partner, the partner's; named "나" and the partner's name. */
export function Avatars({ partner, large = false }: { partner: Member | null; large?: boolean }) {
  const { t } = useTextAccessor();
  const display = useDisplayContext();
  const names = [t("나"), partner?.name].filter(Boolean).join(", ");
  const partnerInitial = partner ? (display.partnerInitial ?? [...partner.name][0] ?? "") : null;
  return (
    <span
      className={`${styles.avatars} ${large ? styles.large : ""}`}
      role="img"
      aria-label={names}
      title={names}
    >
      <span className={styles.avatar}>{display.meInitial}</span>
      {partnerInitial !== null && <span className={styles.avatar}>{partnerInitial}</span>}
    </span>
  );
}
