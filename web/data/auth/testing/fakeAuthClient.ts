import type { AuthChangeEvent, Session } from "@supabase/auth-js";
import { act } from "@testing-library/react";
import { fail, ok, type SentRequest } from "../../live/testing/fakeBackend";
import type { WireAccountPayload } from "../../wire";

type Listener = (event: AuthChangeEvent, session: Session | null) => void;

/**
 * The authentication client as the session provider uses it: a session read and
 * change notices. Like the real client it keeps the session in the browser's
 * storage, where every tab finds it. A test file puts it in place with
 * `vi.mock(<authClient>, async () => (await import(<this file>)).fakeAuthClientModule())`.
 */
export const fakeAuthClient = {
  get current(): Session | null {
    const raw = localStorage.getItem("sb-bilvaro-auth-token");
    return raw === null ? null : (JSON.parse(raw) as Session);
  },
  set current(next: Session | null) {
    if (next) localStorage.setItem("sb-bilvaro-auth-token", JSON.stringify(next));
    else localStorage.removeItem("sb-bilvaro-auth-token");
  },
  listeners: new Set<Listener>(),
  getSession: async () => ({ data: { session: fakeAuthClient.current }, error: null }),
  signOut: vi.fn(async () => {
    fakeAuthClient.current = null;
    for (const listener of fakeAuthClient.listeners) listener("SIGNED_OUT", null);
    return { error: null as Error | null };
  }),
  /** The session a refresh gives (null: the service refuses); announced as the real client does. */
  refreshed: null as Session | null,
  refreshSession: vi.fn(async () => {
    const next = fakeAuthClient.refreshed;
    if (!next) return { data: { session: null, user: null }, error: new Error("refused") };
    fakeAuthClient.current = next;
    for (const listener of fakeAuthClient.listeners) listener("TOKEN_REFRESHED", next);
    return { data: { session: next, user: next.user }, error: null };
  }),
  onAuthStateChange(listener: Listener) {
    fakeAuthClient.listeners.add(listener);
    return {
      data: { subscription: { unsubscribe: () => fakeAuthClient.listeners.delete(listener) } },
    };
  },
};

/** What `vi.mock` returns for the authentication client's module. */
export function fakeAuthClientModule() {
  return { authClient: () => fakeAuthClient };
}

/** Forgets the stored session, the listeners and what the mocks were told. */
export function resetFakeAuthClient(): void {
  localStorage.clear();
  fakeAuthClient.refreshed = null;
  fakeAuthClient.refreshSession.mockClear();
  fakeAuthClient.signOut.mockClear();
  fakeAuthClient.listeners.clear();
}

/** Stores `next` and announces it to the provider as the real client would. */
export function emitAuthChange(event: AuthChangeEvent, next: Session | null): void {
  fakeAuthClient.current = next;
  act(() => {
    for (const listener of fakeAuthClient.listeners) listener(event, next);
  });
}

export function session(userId: string, token: string): Session {
  return {
    access_token: token,
    refresh_token: `r-${token}`,
    expires_in: 3600,
    token_type: "bearer",
    user: {
      id: userId,
      app_metadata: { provider: "email" },
      user_metadata: {},
      aud: "authenticated",
      created_at: "2026-01-01T00:00:00Z",
    },
  };
}

/** The account as GET /me answers it, in Korean and Seoul time. */
export function accountPayload(id: string, household: boolean, name = "서연"): WireAccountPayload {
  return {
    me: { id, email: `${id}@example.com`, name, locale: "ko", timezone: "Asia/Seoul" },
    household: household
      ? {
          id: "h1",
          name: "우리집",
          currency: "KRW",
          inviteCode: "KONG2026",
          createdAt: "2026-01-01T00:00:00Z",
          members: [{ id, name, joinedAt: "2026-01-01T00:00:00Z" }],
        }
      : null,
    notificationPrefs: { partner: true, fixed: true, budget: true, briefing: true },
  };
}

/** A language that never changes, Korean like the accounts above: no sync goes out. */
export const KOREAN_ONLY = { currentLocale: () => "ko", subscribeLocale: () => () => {} };

/** A backend route that answers with `data` for the accepted token, 401 for any other. */
export const acceptOnly = (token: string, data: unknown) => (request: SentRequest) =>
  request.headers.Authorization === `Bearer ${token}` ? ok(data) : fail(401, "UNAUTHORIZED");
