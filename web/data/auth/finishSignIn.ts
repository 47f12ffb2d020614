import { apiRequest } from "../apiRequest";
import type { WireAccountPayload } from "../wire";
import { takeNext } from "./returnPath";
import { loadAuthClient } from "./storedSession";

/** Moves to a page, replacing the current history entry. */
export type Navigate = (path: string) => void;

/**
 * After any successful sign-in: onboarding for an account without a household,
 * else the return path. Fails with "No session after sign-in" when the sign-in
 * left no session behind, and with the backend's error when the account cannot
 * be read.
 */
export async function finishSignIn(navigate: Navigate): Promise<void> {
  const { data } = await (await loadAuthClient()).getSession();
  const session = data.session;
  if (!session) throw new Error("No session after sign-in");
  const { data: payload } = await apiRequest<WireAccountPayload>("GET", "/me", {
    token: session.access_token,
  });
  navigate(payload.household == null ? "/onboarding" : takeNext());
}
