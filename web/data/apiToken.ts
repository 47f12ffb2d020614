import { createStore } from "zustand/vanilla";

/**
 * The page-wide slot for the signed-in person's access token. The session
 * provider writes it on every session change; sign-out clears it. Requests read
 * it once, when they start; hooks follow it (`useStore`) so that reads wait for
 * a session.
 */
export const apiTokenSlot = createStore<{ token: string | null }>()(() => ({ token: null }));

export function setApiToken(next: string | null): void {
  if (next !== apiToken()) apiTokenSlot.setState({ token: next });
}

export function apiToken(): string | null {
  return apiTokenSlot.getState().token;
}

const refusalListeners = new Set<(token: string) => void>();

/**
 * Tells the session provider that the backend answered 401 to a request that
 * carried `token` from this slot: the token is refused although the
 * authentication service may still count it as valid.
 */
export function reportRefusedToken(refused: string): void {
  for (const listener of [...refusalListeners]) listener(refused);
}

export function subscribeRefusedToken(listener: (token: string) => void): () => void {
  refusalListeners.add(listener);
  return () => {
    refusalListeners.delete(listener);
  };
}
