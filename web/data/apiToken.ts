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
