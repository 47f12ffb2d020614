/**
 * Tells whoever holds unsaved input that the page's session ended without the
 * person signing out (refused, expired, or ended in another tab). Listeners run
 * at once, before the guard leaves the page, so they can put the input away.
 */
const listeners = new Set<(userId: string) => void>();

export function onSessionLost(listener: (userId: string) => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Called by the session provider with the id of the person whose session ended. */
export function announceSessionLost(userId: string): void {
  for (const listener of [...listeners]) listener(userId);
}
