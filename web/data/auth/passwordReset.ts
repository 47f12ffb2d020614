import { AUTH_PUBLISHABLE_KEY, AUTH_SERVICE_URL } from "../buildSettings";

/** How setting a new password with a reset link ended. */
export type ResetOutcome = "done" | "weak_password" | "invalid_link" | "failed";

// Once per page load, also when the page is mounted twice: the first reading clears the
// address, so a second one would find nothing.
let taken: { token: string | null } | null = null;

/**
 * The token of a password-reset link ("/auth/reset#token=…"), or null when the address has
 * none. The fragment is removed from the address bar at once, so the token stays out of the
 * history and of anything copied from the address bar; it never reached a server.
 */
export function takeResetToken(): string | null {
  if (taken) return taken.token;
  const token = new URLSearchParams(window.location.hash.slice(1)).get("token");
  taken = { token: token || null };
  if (window.location.hash) {
    const { pathname, search } = window.location;
    window.history.replaceState(window.history.state, "", pathname + search);
  }
  return taken.token;
}

/**
 * Sets `password` as the account's new password with a reset link's `token`
 * (POST /auth/v1/reset; the auth client has no such call). Every other session of the
 * account ends; the person signs in again with the new password.
 */
export async function resetPassword(token: string, password: string): Promise<ResetOutcome> {
  const headers: Record<string, string> = { "content-type": "application/json" };
  if (AUTH_PUBLISHABLE_KEY) headers.apikey = AUTH_PUBLISHABLE_KEY;
  try {
    const response = await fetch(`${AUTH_SERVICE_URL}/reset`, {
      method: "POST",
      headers,
      body: JSON.stringify({ token, password }),
    });
    if (response.ok) return "done";
    const body = (await response.json().catch(() => null)) as { error_code?: string } | null;
    if (body?.error_code === "weak_password") return "weak_password";
    if (body?.error_code === "reset_token_invalid") return "invalid_link";
    return "failed";
  } catch {
    return "failed";
  }
}
