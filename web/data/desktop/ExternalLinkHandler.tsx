"use client";

import { useEffect } from "react";
import { isDesktop, openExternal } from "../auth/environment";
import { externalUrlOf } from "./externalLinks";

/**
 * In the desktop application, links to other sites open in the system browser
 * instead of replacing the application's page. It listens on the document in
 * the capture phase, ahead of every other click handler. Renders nothing.
 */
export function ExternalLinkHandler() {
  useEffect(() => {
    if (!isDesktop()) return;
    const onClick = (event: MouseEvent) => {
      const url = externalUrlOf(event, window.location.origin, document.baseURI);
      if (url === null) return;
      event.preventDefault();
      openExternal(url).catch((error) => console.error("openUrl failed", error));
    };
    document.addEventListener("click", onClick, true);
    return () => document.removeEventListener("click", onClick, true);
  }, []);
  return null;
}
