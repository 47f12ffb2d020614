"use client";

import Link from "next/link";
import { Icon } from "@/web/ui/icons/Icon";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { useNotifs } from "./frameSource";
import styles from "./HeaderControls.module.css";
import { PANEL_TOGGLE_ATTRIBUTE } from "./NotificationsPanel";
import { setUiFlags, useUiFlags } from "./uiFlags";

/**
 * The bell that toggles the notifications panel, labelled with the number of
 * unread notices and dotted while there are any. It counts as the panel's
 * toggle, so a click on it is not a click outside the panel.
 */
export function NotificationBell({ filled = false }: { filled?: boolean }) {
  const { t } = useTextAccessor();
  const notifs = useNotifs();
  const open = useUiFlags((flags) => flags.notificationsOpen);
  const unread = (notifs.data ?? []).filter((notice) => !notice.read).length;
  const label = unread > 0 ? t("알림 {n}개", { n: unread }) : t("알림");
  return (
    <button
      type="button"
      className={styles.bell}
      aria-label={label}
      title={label}
      aria-expanded={open}
      {...{ [PANEL_TOGGLE_ATTRIBUTE]: "" }}
      onClick={() => setUiFlags({ notificationsOpen: !open })}
    >
      <Icon name={filled ? "bellFill" : "bell"} size={22} />
      {unread > 0 && <span className={styles.bellDot} aria-hidden="true" />}
    </button>
  );
}

/**
 * The members' initials as the link to the settings. `meOnly` shows just the
 * signed-in member's initial (the narrow home header); the label starts with the
 * initials shown, so the link answers to what is seen, and always names both.
 */
export function MemberInitials({ meOnly = false }: { meOnly?: boolean }) {
  const { t } = useTextAccessor();
  const display = useDisplayContext();
  const names = [t("나"), display.partnerName].filter(Boolean).join(", ");
  const partner = meOnly ? null : display.partnerInitial;
  const shown = [display.meInitial, partner].filter(Boolean).join(" ");
  return (
    <Link
      href="/app/settings"
      className={styles.initials}
      aria-label={`${shown}, ${t("설정: {names}", { names })}`}
    >
      <span className={styles.initial}>{display.meInitial}</span>
      {partner && (
        <>
          {" "}
          <span className={`${styles.initial} ${styles.partner}`}>{partner}</span>
        </>
      )}
    </Link>
  );
}
