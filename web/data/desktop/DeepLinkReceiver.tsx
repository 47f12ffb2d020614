"use client";

import { useEffect } from "react";
import { isDesktop } from "../auth/environment";
import { HOST_COMMANDS, HOST_EVENTS, invoke, listen, type Unlisten } from "./bridge";
import { callbackUrlOf, claimDeepLink, deepLinkDestination } from "./deepLinks";

const replaceLocation = (path: string) => window.location.replace(path);

/**
 * Receives the URLs the desktop application is opened with and finishes the
 * sign-in a callback URL carries. It subscribes before asking for the URLs of
 * the latest opening, so a URL that launched the application is not lost.
 * Renders nothing; does nothing in a browser.
 */
export function DeepLinkReceiver({
  navigate = replaceLocation,
}: {
  /** Moves to a page, replacing the current history entry. */
  navigate?: (path: string) => void;
}) {
  useEffect(() => {
    if (!isDesktop()) return;
    let active = true;
    let stop: Unlisten | null = null;
    const handle = (urls: unknown) => {
      const url = callbackUrlOf(urls);
      if (url === null || !claimDeepLink(url)) return;
      navigate(deepLinkDestination(url));
    };
    (async () => {
      try {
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
  }, [navigate]);
  return null;
}
