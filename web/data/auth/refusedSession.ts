import type { Session } from "@supabase/auth-js";

/**
 * What settling a refused token may do. Every tab of the browser keeps its
 * session in the same stored place, so another tab may have refreshed or
 * replaced it while this one was refused.
 */
export interface RefusalSteps {
  /** The session stored now, read afresh. */
  readStored(): Promise<Session | null>;
  /** Asks the authentication service for a new token; null when it gives none. */
  refresh(): Promise<Session | null>;
  /** Removes the stored session, but only while it still holds `token`. */
  dropStoredIf(token: string): void;
}

/**
 * The backend refused `refused`. Returns the session to go on with, or null
 * when the session has ended. A stored session that holds another token
 * (another tab refreshed it or signed in again) is kept and taken over; the
 * refused one is refreshed once when `mayRefresh`; the stored session is
 * removed only when, read again after the refresh failed, it still holds the
 * refused token.
 */
export async function settleRefusal(
  refused: string,
  mayRefresh: boolean,
  steps: RefusalSteps,
): Promise<Session | null> {
  const stored = await steps.readStored();
  if (stored && stored.access_token !== refused) return stored;
  if (stored && mayRefresh) {
    const fresh = await steps.refresh();
    if (fresh && fresh.access_token !== refused) return fresh;
  }
  const now = await steps.readStored();
  if (now && now.access_token !== refused) return now;
  steps.dropStoredIf(refused);
  return null;
}
