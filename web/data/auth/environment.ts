import { SITE_URL } from "../buildSettings";
import { HOST_COMMANDS, invoke, isDesktopHost } from "../desktop/bridge";

/** The application's own address for sign-in results coming back from the system browser. */
export const APP_CALLBACK_URL = "bilvaro://auth/callback";

const siteUrl = SITE_URL.replace(/\/+$/, "");

/** True exactly when the page runs in the desktop application. */
export function isDesktop(): boolean {
  return isDesktopHost();
}

/**
 * The public web site's origin as links and mail redirects must name it: the
 * page's own origin in a browser served over http(s), otherwise the configured
 * site address (the desktop application's own scheme is no place for a mail link).
 */
export function siteOrigin(): string {
  if (isDesktop() || typeof window === "undefined") return siteUrl;
  const { protocol, origin } = window.location;
  return protocol === "http:" || protocol === "https:" ? origin : siteUrl;
}

/**
 * Opens a URL outside the page: in a browser a new tab without opener or
 * referrer; in the desktop application the system's default handler, through
 * the host, whose failure is passed to the caller.
 */
export async function openExternal(url: string): Promise<void> {
  if (isDesktop()) {
    await invoke(HOST_COMMANDS.openUrl, { url });
    return;
  }
  window.open(url, "_blank", "noopener,noreferrer");
}
