import type { GoTrueClient, Session } from "@supabase/auth-js";

/**
 * Where the client keeps the session in local storage. The public home page
 * looks for a key of the form sb-…-auth-token to send a returning visitor on to
 * the app, so the name must keep that form.
 */
export const AUTH_STORAGE_KEY = "sb-bilvaro-auth-token";

/** Whether this browser holds a session of the authentication client; false when storage fails. */
export function hasStoredSession(): boolean {
  try {
    return localStorage.getItem(AUTH_STORAGE_KEY) !== null;
  } catch {
    return false;
  }
}

/**
 * The page's authentication client, with its code fetched on first use. The
 * sign-in screen is drawn and filled in without it, and the signed-in frame
 * starts from a stored session while it loads, so the client stays out of those
 * pages' first load; the code callback, which needs it at once, imports authClient.
 */
export async function loadAuthClient(): Promise<GoTrueClient> {
  const { authClient } = await import("./authClient");
  loaded = authClient();
  return loaded;
}

let loaded: GoTrueClient | null = null;

/** The client once its code has loaded, to use it without waiting a turn; else null. */
export function loadedAuthClient(): GoTrueClient | null {
  return loaded;
}

/** A stored value that reads as a session: an access token and a user with an id. */
function asSession(raw: string | null): Session | null {
  if (raw === null) return null;
  try {
    const value: unknown = JSON.parse(raw);
    if (typeof value !== "object" || value === null) return null;
    const { access_token, user } = value as { access_token?: unknown; user?: { id?: unknown } };
    if (typeof access_token !== "string" || typeof user?.id !== "string") return null;
    return value as Session;
  } catch {
    return null;
  }
}

/**
 * The session stored for every tab of this browser, read afresh; null when
 * none is stored or it cannot be read. Throws when storage itself is out of
 * reach (the client then keeps the session in the page only).
 */
export function readStoredSession(): Session | null {
  return asSession(localStorage.getItem(AUTH_STORAGE_KEY));
}

/**
 * How close to its expiry a stored session is refreshed before use: the
 * authentication client's own margin, so a session taken from storage here is
 * one the client would hand out unchanged.
 */
export const STORED_SESSION_MARGIN_MS = 90_000;

/**
 * The stored session when its access token is good for longer than the
 * client's refresh margin, so it can be used before the client's code has
 * loaded; null when none is stored, it carries no expiry, it is about to
 * expire or storage is out of reach (the client decides then).
 */
export function freshStoredSession(now = Date.now()): Session | null {
  try {
    const session = readStoredSession();
    const expiresAt = session?.expires_at;
    if (typeof expiresAt !== "number") return null;
    return expiresAt * 1000 - now > STORED_SESSION_MARGIN_MS ? session : null;
  } catch {
    return null;
  }
}

/** The session a storage change of another tab wrote, or null when it is not one. */
export function storedSessionOf(event: StorageEvent): Session | null {
  return event.key === AUTH_STORAGE_KEY ? asSession(event.newValue) : null;
}

/**
 * Removes the stored session only while it still holds `token`: another tab
 * may have stored a newer one meanwhile, which must stay.
 */
export function dropStoredSessionIf(token: string): void {
  try {
    if (readStoredSession()?.access_token !== token) return;
    localStorage.removeItem(AUTH_STORAGE_KEY);
    localStorage.removeItem(`${AUTH_STORAGE_KEY}-user`);
  } catch {
    // Nothing stored that we could reach.
  }
}
