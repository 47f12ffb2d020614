import { APP_CALLBACK_URL } from "../auth/environment";

const HANDLED_KEY = "bv:handled-deeplink";
const PENDING_KEY = "bv:pending-deeplink";

/** The first sign-in callback among the URLs of one opening, or null. */
export function callbackUrlOf(urls: unknown): string | null {
  if (!Array.isArray(urls)) return null;
  const found = urls.find(
    (url): url is string => typeof url === "string" && url.startsWith(APP_CALLBACK_URL),
  );
  return found ?? null;
}

/**
 * True when `url` has been handled in this window: its navigation reached the
 * page it leads to. The host may deliver one opening twice (as an event and as
 * the current value at launch), and it must sign in once.
 */
export function deepLinkHandled(url: string): boolean {
  try {
    return sessionStorage.getItem(HANDLED_KEY) === url;
  } catch {
    // Without storage a repeated delivery is handled again; the used-up
    // pending record or code then sends it to the sign-in page.
    return false;
  }
}

/**
 * Notes that `url` is on its way to `destination`. It counts as handled only
 * once that page loads (`settleDeepLink`): another page move started at the
 * same time (a guard replacing the location) may win, and the link must then
 * be handled again from the next page.
 */
export function markDeepLinkPending(url: string, destination: string): void {
  try {
    sessionStorage.setItem(PENDING_KEY, JSON.stringify({ url, destination }));
  } catch {
    // See deepLinkHandled.
  }
}

/**
 * Called with the address a page loaded at, before it can change it: when
 * that is the destination of the pending link, the link is handled. Either way
 * the pending note is used up.
 */
export function settleDeepLink(address: string): void {
  try {
    const raw = sessionStorage.getItem(PENDING_KEY);
    if (raw === null) return;
    sessionStorage.removeItem(PENDING_KEY);
    const pending: unknown = JSON.parse(raw);
    if (typeof pending !== "object" || pending === null) return;
    const { url, destination } = pending as { url?: unknown; destination?: unknown };
    if (typeof url !== "string" || typeof destination !== "string") return;
    if (new URL(destination, address).href === new URL(address).href) {
      sessionStorage.setItem(HANDLED_KEY, url);
    }
  } catch {
    // Unreadable storage or note: nothing is handled; see deepLinkHandled.
  }
}

/** The page that finishes the sign-in a callback URL carries. */
export function deepLinkDestination(url: string): string {
  const start = url.indexOf("?");
  const end = url.indexOf("#", start + 1);
  const query = new URLSearchParams(
    start < 0 ? "" : url.slice(start + 1, end < 0 ? undefined : end),
  );
  const idToken = query.get("id_token");
  if (idToken) {
    const fragment = new URLSearchParams({ id_token: idToken, state: query.get("state") ?? "" });
    return `/auth/google#${fragment.toString()}`;
  }
  const code = query.get("code");
  if (code) return `/auth/callback?code=${encodeURIComponent(code)}`;
  return query.get("error") === "access_denied" ? "/login" : "/login?error=oauth";
}
