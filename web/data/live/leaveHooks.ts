/**
 * What leaving the page (sign-out, account deletion) needs from outside the data
 * layer. The session provider installs the authentication sign-out and the app
 * frame installs the sheet closing; until then the defaults below apply.
 */
export interface LeaveHooks {
  /** Ends the session at the authentication service; rejects when it cannot. */
  signOutOfAuthService(): Promise<void>;
  /** Removes the signed-in account's cache kept on the device; never rejects. */
  forgetPersistedCache(): Promise<void>;
  /** Stops every open sheet from rewinding history from now on. */
  closeSheetsForGood(): void;
  /** Replaces the current page without a new history entry. */
  replacePage(path: string): void;
  /** True inside the desktop application, false in a browser. */
  isDesktopHost(): boolean;
}

const defaultLeaveHooks: LeaveHooks = {
  // Without a session provider there is no authentication session to end.
  signOutOfAuthService: () => Promise.resolve(),
  // Without a session provider no cache was kept on the device.
  forgetPersistedCache: () => Promise.resolve(),
  closeSheetsForGood: () => {},
  replacePage: (path) => window.location.replace(path),
  isDesktopHost: () => (window as { isDesktopHost?: unknown }).isDesktopHost === true,
};

let current: LeaveHooks = defaultLeaveHooks;

export function leaveHooks(): LeaveHooks {
  return current;
}

/**
 * Installs some of the hooks; the others keep their value. Returns an operation
 * that puts back what these hooks replaced, unless someone has replaced them
 * since, so that effect clean-ups may run in any order.
 */
export function setLeaveHooks(partial: Partial<LeaveHooks>): () => void {
  const previous = current;
  const installed: LeaveHooks = { ...current, ...partial };
  current = installed;
  return () => {
    const restored: LeaveHooks = { ...current };
    for (const name of Object.keys(partial) as (keyof LeaveHooks)[]) {
      if (current[name] === installed[name]) Object.assign(restored, { [name]: previous[name] });
    }
    current = restored;
  };
}
