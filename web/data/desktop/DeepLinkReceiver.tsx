"use client";

import { useEffect, useState } from "react";
import { isDesktop } from "../auth/environment";
import { HOST_COMMANDS, HOST_EVENTS, invoke, listen, type Unlisten } from "./bridge";

const replaceLocation = (path: string) => window.location.replace(path);

/**
 * Receives the URLs the desktop application is opened with and finishes the
 * sign-in a callback URL carries. It subscribes before asking for the URLs of
 * the latest opening, so a URL that launched the application is not lost.
 * A link counts as handled only once its page has loaded: a page move started
 * at the same moment (a guard replacing the location) may win, and the next
 * page then handles the link again. Renders nothing; does nothing in a browser,
 * which never loads the code that reads the links.
 */
export function DeepLinkReceiver({
  navigate = replaceLocation,
}: {
  /** Moves to a page, replacing the current history entry. */
  navigate?: (path: string) => void;
}) {
  // The address the page loaded at, taken before the page's own effects can
  // change it (the Google return page removes its fragment).
  const [arrival] = useState(() => (typeof window === "undefined" ? "" : window.location.href));

  useEffect(() => {
    if (!isDesktop()) return;
    let active = true;
    let stop: Unlisten | null = null;
    (async () => {
      try {
        const links = await import("./deepLinks");
        links.settleDeepLink(arrival);
        // Once per page: the same opening may come as an event and as the current value.
        let sent: string | null = null;
        const handle = (urls: unknown) => {
          const url = links.callbackUrlOf(urls);
          if (url === null || url === sent || links.deepLinkHandled(url)) return;
          sent = url;
          const destination = links.deepLinkDestination(url);
          links.markDeepLinkPending(url, destination);
          navigate(destination);
        };
        const unlisten = await listen<unknown>(HOST_EVENTS.deepLinkNewUrl, (event) =>
          handle(event.payload),
        );
        if (!active) {
          unlisten();
          return;
        }
        stop = unlisten;
        const current = await invoke<unknown>(HOST_COMMANDS.currentDeepLinks);
        if (active && Array.isArray(current)) handle(current);
      } catch (error) {
        console.error("deep-link init failed", error);
      }
    })();
    return () => {
      active = false;
      stop?.();
    };
  }, [navigate, arrival]);
  return null;
}
