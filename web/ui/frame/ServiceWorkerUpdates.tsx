"use client";

import { useEffect } from "react";
import { isDesktopHost } from "@/web/data/desktop/bridge";
import { t } from "@/web/ui/text/localeStore";
import { showToast } from "./toasts";

/**
 * Mounted once in the signed-in frame: after the page has loaded, registers the
 * service worker (never inside the desktop host, whose pages come from its own
 * scheme, nor in a demo build) and, when a new version waits, offers a quiet
 * toast whose action reloads under it. Without the action the new version
 * takes over at the next start. Renders nothing.
 */
export function ServiceWorkerUpdates() {
  useEffect(() => {
    const demo = process.env.NEXT_PUBLIC_DATA_SOURCE === "fixture";
    let cancelled = false;
    const start = () => {
      void import("./serviceWorker").then(({ mayRegisterServiceWorker, registerServiceWorker }) => {
        if (
          cancelled ||
          !mayRegisterServiceWorker(
            window.location.protocol,
            isDesktopHost(),
            demo,
            "serviceWorker" in navigator,
          )
        ) {
          return;
        }
        registerServiceWorker(navigator.serviceWorker, (apply) =>
          showToast(t("새 버전이 있어요"), "default", {
            action: { label: t("새로고침"), run: apply },
          }),
        ).catch(() => {
          // Without a worker the site works as before, only not offline.
        });
      });
    };
    if (document.readyState === "complete") start();
    else window.addEventListener("load", start, { once: true });
    return () => {
      cancelled = true;
      window.removeEventListener("load", start);
    };
  }, []);
  return null;
}
