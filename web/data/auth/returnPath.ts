/**
 * The page to show after sign-in. Only paths inside the app are ever used, so a
 * crafted "next" can never send a person to another site or another part of
 * this one: the path must be "/app" itself or continue with "/" or "?", must not
 * start with "//" and must contain no backslash.
 */
export const DEFAULT_RETURN_PATH = "/app";
const NEXT_KEY = "bv:next";

export function isSafeReturnPath(path: unknown): path is string {
  return (
    typeof path === "string" &&
    path.startsWith("/app") &&
    !path.startsWith("//") &&
    !path.includes("\\") &&
    (path === "/app" || path.startsWith("/app/") || path.startsWith("/app?"))
  );
}

/** Remembers a safe path for this window's session; anything else is ignored. */
export function rememberNext(path: string | null | undefined): void {
  if (!isSafeReturnPath(path)) return;
  try {
    sessionStorage.setItem(NEXT_KEY, path);
  } catch {
    // Without storage only the page's own "next" parameter can carry the path.
  }
}

/**
 * The first safe one of the page's "next" query parameter and the remembered
 * path, else "/app". The remembered path is removed in every case.
 */
export function takeNext(): string {
  let stored: string | null = null;
  try {
    stored = sessionStorage.getItem(NEXT_KEY);
    sessionStorage.removeItem(NEXT_KEY);
  } catch {
    stored = null;
  }
  let fromQuery: string | null = null;
  try {
    fromQuery = new URLSearchParams(window.location.search).get("next");
  } catch {
    fromQuery = null;
  }
  if (isSafeReturnPath(fromQuery)) return fromQuery;
  if (isSafeReturnPath(stored)) return stored;
  return DEFAULT_RETURN_PATH;
}

/** The sign-in page's "error" value for a session that ended without sign-out. */
export const SESSION_ENDED = "session";

/**
 * The sign-in page that returns to `path` afterwards; with `error`, the page
 * starts with the message for it.
 */
export function loginPath(path: string, error: string | null = null): string {
  const query: string[] = [];
  if (isSafeReturnPath(path) && path !== DEFAULT_RETURN_PATH) {
    query.push(`next=${encodeURIComponent(path)}`);
  }
  if (error) query.push(`error=${encodeURIComponent(error)}`);
  return query.length > 0 ? `/login?${query.join("&")}` : "/login";
}
