"use client";

import { useEffect, useRef, useState } from "react";
import { HOST_COMMANDS, HOST_EVENTS, invoke, listen } from "@/web/data/desktop/bridge";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { currentMonthKey, dayKeyOf, now, useEntries, useHousehold } from "./frameSource";
import { trayTitle } from "./trayTitle";
import { openQuickAdd } from "./uiFlags";

/** How often the day is read again, so the total restarts soon after midnight. */
export const DAY_CHECK_MS = 60_000;
/** How often the month is fetched again, so another device's entries show within five minutes. */
export const REFRESH_MS = 300_000;

function setTitle(title: string | null): void {
  invoke(HOST_COMMANDS.setTrayTitle, { title }).catch((error: unknown) => {
    console.error("set_tray_title failed", error);
  });
}

/**
 * The page side of the menu-bar item, mounted by the signed-in frame only in
 * the desktop host. It keeps the item's title on today's spending (sending it
 * only when the text changes, and clearing it when the frame or the document goes) and opens
 * quick add when the tray menu's "기록하기" fires. It draws nothing.
 */
export default function TrayBridge() {
  const { t } = useTextAccessor();
  const [today, setToday] = useState(() => dayKeyOf(now()));
  const month = today.slice(0, 7) || currentMonthKey();
  const entries = useEntries(month);
  const household = useHousehold();
  const title = trayTitle(entries.data, today, household.data?.currency ?? "KRW", t);

  useEffect(() => {
    const timer = setInterval(() => setToday(dayKeyOf(now())), DAY_CHECK_MS);
    return () => clearInterval(timer);
  }, []);

  const retry = useRef(entries.retry);
  retry.current = entries.retry;
  useEffect(() => {
    const timer = setInterval(() => retry.current(), REFRESH_MS);
    return () => clearInterval(timer);
  }, []);

  // Listening is asked of the host before the first title is sent: the host handles its
  // calls in order, so once the title shows in the menu bar the menu's "기록하기" is heard.
  useEffect(() => {
    let stop: (() => void) | null = null;
    let unmounted = false;
    listen(HOST_EVENTS.trayNewEntry, () => openQuickAdd()).then(
      (unlisten) => {
        if (unmounted) unlisten();
        else stop = unlisten;
      },
      (error: unknown) => console.error("tray listen failed", error),
    );
    return () => {
      unmounted = true;
      stop?.();
    };
  }, []);

  useEffect(() => setTitle(title), [title]);
  useEffect(() => () => setTitle(null), []);
  // Signing out and deleting the account replace the whole document, which ends the
  // page without unmounting the frame: the title is cleared as the document goes, too.
  useEffect(() => {
    const clear = () => setTitle(null);
    window.addEventListener("pagehide", clear);
    return () => window.removeEventListener("pagehide", clear);
  }, []);

  return null;
}
