import type { Session } from "@supabase/auth-js";

/**
 * What settling a refused token may do. Every tab of the browser keeps its
 * session in the same stored place, so another tab may have refreshed or
 * replaced it while this one was refused.
 */
export interface RefusalSteps {
  /** The session stored now, read afresh. */
  readStored(): Promise<Session | null>;
  /**
   * Asks the authentication service for a new token: the new session, or null
   * when the service refuses. Throws when the service cannot be reached.
   */
  refresh(): Promise<Session | null>;
  /**
   * Resolves once writes other tabs made to the shared storage have had a moment to
   * arrive: they reach this page a little after they are made, so a read right after
   * a refused refresh may not show a session another tab just stored.
   */
  waitForOtherTabs(): Promise<void>;
  /** Removes the stored session, but only while it still holds `token`. */
  dropStoredIf(token: string): void;
}

/**
 * How a refusal settled: the session to go on with; "ended" when the session
 * is over; "unsettled" when the service could not be reached to tell, so the
 * session stays as it is and the refused request's failure stands.
 */
export type RefusalOutcome = Session | "ended" | "unsettled";

/**
 * The backend refused `refused`. A stored session that holds another token
 * (another tab refreshed it or signed in again) is kept and taken over; else
 * the refused one is refreshed once when `mayRefresh`. The stored session is
 * removed only when, read again after the refresh was refused and other tabs'
 * writes had a moment to arrive, it still holds the refused token.
 */
export async function settleRefusal(
  refused: string,
  mayRefresh: boolean,
  steps: RefusalSteps,
): Promise<RefusalOutcome> {
  const newer = (session: Session | null) =>
    session !== null && session.access_token !== refused ? session : null;
  const stored = await steps.readStored();
  if (newer(stored)) return stored as Session;
  let unreachable = false;
  if (stored && mayRefresh) {
    try {
      const fresh = newer(await steps.refresh());
      if (fresh) return fresh;
    } catch {
      unreachable = true;
    }
  }
  const now = await steps.readStored();
  if (newer(now)) return now as Session;
  if (unreachable) return "unsettled";
  await steps.waitForOtherTabs();
  const settled = await steps.readStored();
  if (newer(settled)) return settled as Session;
  steps.dropStoredIf(refused);
  return "ended";
}
