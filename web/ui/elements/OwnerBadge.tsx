"use client";

import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import styles from "./OwnerBadge.module.css";
import type { Who } from "./ownerLabel";
import { useOwnerLabel } from "./useOwnerLabel";

/** How far the partner's circle overlaps mine in a shared badge. */
const OVERLAP = 7;
const NO_PARTNER = "·";

export interface OwnerBadgeProps {
  who: Who;
  /** Circle diameter in pixels. */
  size?: number;
  /** Reserve the width of a shared badge, so single and shared badges line up in a column. */
  slot?: boolean;
}

/** Round initials of whose money it is, named by the owner label. */
export function OwnerBadge({ who, size = 22, slot = false }: OwnerBadgeProps) {
  const { meInitial, partnerInitial } = useDisplayContext();
  const label = useOwnerLabel()(who);
  const mine = { key: "me", text: meInitial, className: styles.me };
  const partners = {
    key: "partner",
    text: partnerInitial ?? NO_PARTNER,
    className: styles.partner,
  };
  const circles = who === "me" ? [mine] : who === "partner" ? [partners] : [mine, partners];
  return (
    <span
      className={styles.badge}
      style={{ width: slot ? 2 * size - OVERLAP : undefined, height: size }}
      role="img"
      aria-label={label}
      title={label}
    >
      {circles.map((circle, index) => (
        <span
          key={circle.key}
          className={`${styles.circle} ${circle.className}`}
          style={{
            width: size,
            height: size,
            fontSize: Math.round(size / 2),
            marginLeft: index > 0 ? -OVERLAP : undefined,
          }}
        >
          {circle.text}
        </span>
      ))}
    </span>
  );
}
