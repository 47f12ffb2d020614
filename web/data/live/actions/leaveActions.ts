import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import { setApiToken } from "../../apiToken";
import type { Actions } from "../../dataSource";
import { leaveHooks } from "../leaveHooks";

type LeaveActions = Pick<Actions, "signOut" | "deleteAccount">;

/** Settles never: the page is being replaced, so nothing may run after leaving. */
const pageReplaced = () => new Promise<void>(() => {});

export function createLeaveActions(client: QueryClient): LeaveActions {
  /**
   * Ends the session and leaves the page: for the desktop application its
   * sign-in page, for a browser the public home. A failing sign-out at the
   * authentication service stops here, before the token and the cache go. The
   * cache goes from the device too: the next person on it starts from nothing.
   */
  async function signOut(): Promise<void> {
    const hooks = leaveHooks();
    hooks.closeSheetsForGood();
    await hooks.signOutOfAuthService();
    setApiToken(null);
    await hooks.forgetPersistedCache();
    client.clear();
    hooks.replacePage(hooks.isDesktopHost() ? "/login" : "/");
    return pageReplaced();
  }

  /** Deletes the account, then signs out; when the deletion fails nothing else happens. */
  async function deleteAccount(): Promise<void> {
    await api.del("/me");
    return signOut();
  }

  return { signOut, deleteAccount };
}
