/**
 * The page-wide slot for the signed-in person's access token. The session
 * provider writes it on every session change; sign-out clears it. Requests read
 * it once, when they start; hooks subscribe so that reads wait for a session.
 */
let token: string | null = null;
const listeners = new Set<() => void>();

export function setApiToken(next: string | null): void {
  if (next === token) return;
  token = next;
  for (const listener of [...listeners]) listener();
}

export function apiToken(): string | null {
  return token;
}

export function subscribeApiToken(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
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
