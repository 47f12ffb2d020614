import type { GoTrueClient } from "@supabase/auth-js";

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
 * sign-in screen is drawn and filled in without it, so the client stays out of
 * that page's first load; pages that need it at once import authClient.
 */
export async function loadAuthClient(): Promise<GoTrueClient> {
  const { authClient } = await import("./authClient");
  return authClient();
}
