"use client";

import { usePathname, useRouter } from "next/navigation";
import { type RefObject, useEffect, useRef } from "react";
import { flushSync } from "react-dom";
import type { Notice } from "@/web/data/records";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { now, useActions, useNotifs } from "./frameSource";
import {
  closeNotificationsPanel as closePanel,
  PANEL_TOGGLE_ATTRIBUTE,
} from "./NotificationsPanel";
import styles from "./NotificationsPanel.module.css";
import { isToday, noticeAge, noticeDestination, noticeIcon, pathOf } from "./noticeAge";
import { anyOverlayOpen } from "./overlayStack";
import { Skeleton } from "./Skeleton";
import { SheetHistory, whenHistorySettled } from "./sheetHistory";
import { useIsWide } from "./useIsWide";

/**
 * The open notifications panel: a pop-over on wide screens, a full screen on
 * narrow ones. Loaded the first time the panel opens (see NotificationsPanel).
 */
export default function OpenNotificationsPanel() {
  const wide = useIsWide();
  const { t } = useTextAccessor();
  const notifs = useNotifs();
  const actions = useActions();
  const router = useRouter();
  const pathname = usePathname();
  const panelRef = useRef<HTMLElement>(null);

  usePanelFocusAndDismiss(panelRef);

  const notices = notifs.data ?? [];
  const unread = notices.filter((notice) => !notice.read).length;
  const clock = now();

  function pick(notice: Notice) {
    if (!notice.read) void actions.markNotifRead(notice.id).catch(() => {});
    const destination = noticeDestination(notice);
    const current = window.location.pathname || pathname;
    if (!wide && destination !== null && pathOf(destination) !== current) {
      // The panel's own history entry becomes the destination; the path change closes it.
      router.replace(destination);
      return;
    }
    flushSync(closePanel);
    if (destination !== null) whenHistorySettled(() => router.push(destination));
  }

  const markAll = (
    <button
      type="button"
      className={styles.markAll}
      disabled={unread === 0}
      onClick={() => void actions.markAllNotifsRead().catch(() => {})}
    >
      {t("모두 읽음")}
    </button>
  );

  let body: React.ReactNode;
  if (notifs.loading) {
    body = (
      <div className={styles.padded}>
        <Skeleton rows={3} hero={false} />
      </div>
    );
  } else if (notifs.error) {
    body = (
      <div className={styles.message}>
        <p>{t("알림을 불러오지 못했어요")}</p>
        <button type="button" className={styles.retry} onClick={() => notifs.retry()}>
          {t("다시 하기")}
        </button>
      </div>
    );
  } else if (notices.length === 0) {
    body = <p className={styles.message}>{t("새 알림이 없어요")}</p>;
  } else if (wide) {
    body = <NoticeList notices={notices} wide now={clock} onPick={pick} />;
  } else {
    const today = notices.filter((notice) => isToday(notice.at, clock));
    const earlier = notices.filter((notice) => !isToday(notice.at, clock));
    body = (
      <>
        {today.length > 0 && (
          <section aria-label={t("오늘")}>
            <h3 className={styles.groupTitle}>{t("오늘")}</h3>
            <NoticeList notices={today} wide={false} now={clock} onPick={pick} />
          </section>
        )}
        {earlier.length > 0 && (
          <section aria-label={t("이전")}>
            <h3 className={styles.groupTitle}>{t("이전")}</h3>
            <NoticeList notices={earlier} wide={false} now={clock} onPick={pick} />
          </section>
        )}
      </>
    );
  }

  if (wide) {
    return (
      <section
        ref={panelRef}
        className={styles.popover}
        aria-label={t("알림")}
        tabIndex={-1}
        role="dialog"
        aria-modal="false"
      >
        <header className={styles.head}>
          <h2 className={styles.title}>{t("알림")}</h2>
          {markAll}
        </header>
        <div className={styles.scroll}>{body}</div>
      </section>
    );
  }

  return (
    <section
      ref={panelRef}
      className={styles.full}
      aria-label={t("알림")}
      tabIndex={-1}
      role="dialog"
      aria-modal="false"
    >
      <SheetHistory onClose={closePanel} />
      <header className={styles.bar}>
        <button
          type="button"
          className={styles.back}
          aria-label={t("뒤로")}
          title={t("뒤로")}
          onClick={closePanel}
        >
          <Icon name="arrowLeft" size={22} />
        </button>
        <h2 className={styles.title}>{t("알림")}</h2>
        {markAll}
      </header>
      <div className={styles.scroll}>{body}</div>
    </section>
  );
}

function NoticeList({
  notices,
  wide,
  now: clock,
  onPick,
}: {
  notices: readonly Notice[];
  wide: boolean;
  now: Date;
  onPick: (notice: Notice) => void;
}) {
  const { t } = useTextAccessor();
  return (
    <ul className={styles.list}>
      {notices.map((notice) => {
        const age = noticeAge(notice.at, clock, t);
        const second = wide ? [notice.sub, age].filter(Boolean).join(" · ") : notice.sub || age;
        return (
          <li key={notice.id}>
            <button
              type="button"
              className={`${styles.row} ${notice.read ? "" : styles.unread}`}
              onClick={() => onPick(notice)}
            >
              <IconCircle
                name={noticeIcon(notice.kind)}
                size={wide ? 40 : 48}
                icon={wide ? 18 : 22}
                tone={notice.read ? "outline" : "fill"}
              />
              <span className={styles.texts}>
                <span className={styles.rowTitle}>{notice.title}</span>
                {second && <span className={styles.rowSub}>{second}</span>}
              </span>
              {!notice.read && <span className={styles.dot} role="img" aria-label={t("안 읽음")} />}
            </button>
          </li>
        );
      })}
    </ul>
  );
}

/**
 * Focus goes into the panel on opening and back on closing; Escape (unless a
 * modal layer is open or someone handled it) and a press outside both the panel
 * and its toggle close it.
 */
function usePanelFocusAndDismiss(panelRef: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    panelRef.current?.focus();
    function onKey(event: KeyboardEvent) {
      if (event.key !== "Escape" || event.defaultPrevented || anyOverlayOpen()) return;
      event.preventDefault();
      closePanel();
    }
    function onPress(event: MouseEvent) {
      const target = event.target as Element | null;
      if (panelRef.current?.contains(target)) return;
      if (target?.closest(`[${PANEL_TOGGLE_ATTRIBUTE}]`)) return;
      closePanel();
    }
    document.addEventListener("keydown", onKey);
    document.addEventListener("mousedown", onPress);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("mousedown", onPress);
      if (previous && previous !== document.body && previous.isConnected) previous.focus();
    };
  }, [panelRef]);
}
