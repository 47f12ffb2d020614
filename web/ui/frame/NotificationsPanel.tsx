"use client";

import { lazy, Suspense } from "react";
import { setUiFlags, useUiFlags } from "./uiFlags";

/** Marks the element that toggles the panel: presses on it are not presses outside. */
export const PANEL_TOGGLE_ATTRIBUTE = "data-notifications-toggle";

export function closeNotificationsPanel() {
  setUiFlags({ notificationsOpen: false });
}

// The list, its ages and its handling are needed only once someone opens the
// panel, so their code loads then and stays out of the frame's first load.
const OpenNotificationsPanel = lazy(() => import("./OpenNotificationsPanel"));

/** The notifications panel: a pop-over on wide screens, a full screen on narrow ones. */
export function NotificationsPanel() {
  const open = useUiFlags((flags) => flags.notificationsOpen);
  return open ? (
    <Suspense fallback={null}>
      <OpenNotificationsPanel />
    </Suspense>
  ) : null;
}
