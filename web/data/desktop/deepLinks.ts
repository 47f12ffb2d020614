import { APP_CALLBACK_URL } from "../auth/environment";

const HANDLED_KEY = "bv:handled-deeplink";

/** The first sign-in callback among the URLs of one opening, or null. */
export function callbackUrlOf(urls: unknown): string | null {
  if (!Array.isArray(urls)) return null;
  const found = urls.find(
    (url): url is string => typeof url === "string" && url.startsWith(APP_CALLBACK_URL),
  );
  return found ?? null;
}

/**
 * Records `url` as handled in this window; false when it was the last one
 * handled. The host may deliver one opening twice (as an event and as the
 * current value at launch), and it must sign in once.
 */
export function claimDeepLink(url: string): boolean {
  try {
    if (sessionStorage.getItem(HANDLED_KEY) === url) return false;
    sessionStorage.setItem(HANDLED_KEY, url);
  } catch {
    // Without storage a repeated delivery is handled again; the used-up
    // pending record or code then sends it to the sign-in page.
  }
  return true;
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
