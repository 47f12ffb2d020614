import { type AuthChangeEvent, AuthRetryableFetchError, type Session } from "@supabase/auth-js";
import { QueryClientProvider, QueryObserver } from "@tanstack/react-query";
import { act, render, screen, waitFor } from "@testing-library/react";
import { AuthGuard } from "@/web/ui/frame/AuthGuard";
import { replacePage } from "@/web/ui/frame/navigation";
import { api } from "../apiRequest";
import { apiToken, setApiToken } from "../apiToken";
import { leaveHooks } from "../live/leaveHooks";
import { fail, fakeBackend, gate, ok, type SentRequest } from "../live/testing/fakeBackend";
import { createQueryClient } from "../queryClient";
import { queryKeys } from "../queryKeys";
import type { WireAccountPayload } from "../wire";
import { AuthProvider } from "./AuthProvider";
import { type AuthState, useAuthContext } from "./authState";
import { onSessionLost } from "./sessionLoss";

type Listener = (event: AuthChangeEvent, session: Session | null) => void;

/**
 * The authentication client as the provider uses it: a session read and change
 * notices. Like the real client it keeps the session in the browser's storage,
 * where every tab finds it.
 */
const fakeClient = vi.hoisted(() => ({
  get current(): Session | null {
    const raw = localStorage.getItem("sb-bilvaro-auth-token");
    return raw === null ? null : (JSON.parse(raw) as Session);
  },
  set current(next: Session | null) {
    if (next) localStorage.setItem("sb-bilvaro-auth-token", JSON.stringify(next));
    else localStorage.removeItem("sb-bilvaro-auth-token");
  },
  listeners: new Set<(event: string, session: unknown) => void>(),
  getSession: async () => ({ data: { session: fakeClient.current }, error: null }),
  signOut: vi.fn(async () => {
    fakeClient.current = null;
    for (const listener of fakeClient.listeners) listener("SIGNED_OUT", null);
    return { error: null as Error | null };
  }),
  /** The session a refresh gives (null: the service refuses); announced as the real client does. */
  refreshed: null as Session | null,
  refreshSession: vi.fn(async () => {
    const next = fakeClient.refreshed;
    if (!next) return { data: { session: null, user: null }, error: new Error("refused") };
    fakeClient.current = next;
    for (const listener of fakeClient.listeners) listener("TOKEN_REFRESHED", next);
    return { data: { session: next, user: next.user }, error: null };
  }),
  onAuthStateChange(listener: (event: string, session: unknown) => void) {
    fakeClient.listeners.add(listener);
    return { data: { subscription: { unsubscribe: () => fakeClient.listeners.delete(listener) } } };
  },
}));
vi.mock("./authClient", () => ({ authClient: () => fakeClient }));
vi.mock("@/web/ui/frame/navigation", () => ({
  replacePage: vi.fn(),
  currentPathAndQuery: () => `${window.location.pathname}${window.location.search}`,
}));

function session(userId: string, token: string): Session {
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

function payload(id: string, household: boolean, name = "서연"): WireAccountPayload {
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

function emit(event: AuthChangeEvent, next: Session | null) {
  fakeClient.current = next;
  act(() => {
    for (const listener of fakeClient.listeners) (listener as Listener)(event, next);
  });
}

/** The state the provider published last, as its consumers see it. */
const seen: { state: AuthState | null } = { state: null };

function Probe() {
  seen.state = useAuthContext();
  return null;
}

function renderProvider() {
  const queryClient = createQueryClient();
  seen.state = null;
  render(
    <QueryClientProvider client={queryClient}>
      <AuthProvider>
        <Probe />
      </AuthProvider>
    </QueryClientProvider>,
  );
  const state = () => {
    if (!seen.state) throw new Error("not rendered");
    return seen.state;
  };
  return { queryClient, state };
}

// The time-zone sync would PATCH /me after each load; keep it out of these counts.
const sameZone = vi.spyOn(Intl.DateTimeFormat.prototype, "resolvedOptions");

beforeEach(() => {
  sameZone.mockReturnValue({ timeZone: "Asia/Seoul" } as Intl.ResolvedDateTimeFormatOptions);
});

afterEach(() => {
  localStorage.clear();
  fakeClient.refreshed = null;
  fakeClient.refreshSession.mockClear();
  fakeClient.signOut.mockClear();
  vi.mocked(replacePage).mockClear();
  fakeClient.listeners.clear();
  setApiToken(null);
  vi.unstubAllGlobals();
});

describe("AuthProvider", () => {
  it("starts loading and settles signed out without a session", async () => {
    const backend = fakeBackend();
    const { state } = renderProvider();
    expect(state().loading).toBe(true);
    await waitFor(() => expect(state().loading).toBe(false));
    expect(state()).toMatchObject({ session: null, user: null, household: null, error: false });
    expect(backend.requests).toEqual([]);
  });

  it("loads the account with the session's token and publishes it", async () => {
    fakeClient.current = session("u1", "tok-1");
    const backend = fakeBackend({ "GET /me": ok(payload("u1", true, "")) });
    const { state, queryClient } = renderProvider();
    await waitFor(() => expect(state().loading).toBe(false));
    expect(state()).toMatchObject({
      user: { id: "u1", email: "u1@example.com" },
      household: { id: "h1", name: "우리집" },
      onboardingRequired: false,
      error: false,
    });
    expect(state().user).not.toHaveProperty("name");
    expect(backend.sent("GET", "/me")[0]?.headers.Authorization).toBe("Bearer tok-1");
    expect(apiToken()).toBe("tok-1");
    expect(queryClient.getQueryData(queryKeys.me)).toEqual(payload("u1", true, ""));
  });

  it("asks for onboarding when the account has no household", async () => {
    fakeClient.current = session("u1", "tok-1");
    fakeBackend({ "GET /me": ok(payload("u1", false)) });
    const { state } = renderProvider();
    await waitFor(() => expect(state().loading).toBe(false));
    expect(state()).toMatchObject({ onboardingRequired: true, household: null });
    act(() => state().setHousehold({ id: "h2", name: "새집" }));
    expect(state()).toMatchObject({ onboardingRequired: false, household: { id: "h2" } });
  });

  it("hands a refreshed token to the transport without loading the account again", async () => {
    fakeClient.current = session("u1", "tok-1");
    const backend = fakeBackend({ "GET /me": ok(payload("u1", true)) });
    const { state } = renderProvider();
    await waitFor(() => expect(state().user?.id).toBe("u1"));
    emit("TOKEN_REFRESHED", session("u1", "tok-2"));
    expect(apiToken()).toBe("tok-2");
    expect(state().session?.access_token).toBe("tok-2");
    expect(state().household?.id).toBe("h1");
    expect(backend.sent("GET", "/me")).toHaveLength(1);
  });

  it("loads once when the same user's session arrives twice during the load", async () => {
    fakeClient.current = session("u1", "tok-1");
    const held = gate();
    const backend = fakeBackend({
      "GET /me": async () => {
        await held.opened;
        return ok(payload("u1", true));
      },
    });
    const { state } = renderProvider();
    await waitFor(() => expect(backend.requests).toHaveLength(1));
    emit("SIGNED_IN", session("u1", "tok-1b"));
    expect(apiToken()).toBe("tok-1b");
    held.open();
    await waitFor(() => expect(state().loading).toBe(false));
    expect(backend.sent("GET", "/me")).toHaveLength(1);
    expect(state().session?.access_token).toBe("tok-1b");
  });

  it("reports a failed account load and loads again on retry", async () => {
    fakeClient.current = session("u1", "tok-1");
    const backend = fakeBackend({ "GET /me": fail(500) });
    const { state } = renderProvider();
    await waitFor(() => expect(state().error).toBe(true));
    expect(state()).toMatchObject({ loading: false, user: null, household: null });
    expect(state().session?.access_token).toBe("tok-1");

    backend.route("GET /me", ok(payload("u1", true)));
    act(() => state().retry());
    expect(state()).toMatchObject({ loading: true, error: false });
    await waitFor(() => expect(state().user?.id).toBe("u1"));
    expect(state().error).toBe(false);
    expect(backend.sent("GET", "/me")).toHaveLength(2);
  });

  it("signs out when the session is lost, and ignores a load that ends afterwards", async () => {
    fakeClient.current = session("u1", "tok-1");
    const held = gate();
    fakeBackend({
      "GET /me": async () => {
        await held.opened;
        return ok(payload("u1", true));
      },
    });
    const { state } = renderProvider();
    await waitFor(() => expect(apiToken()).toBe("tok-1"));
    emit("SIGNED_OUT", null);
    held.open();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(state()).toMatchObject({ loading: false, session: null, user: null, error: false });
    expect(apiToken()).toBeNull();
  });

  it("loads the account of another user who signs in on the page", async () => {
    fakeClient.current = session("u1", "tok-1");
    const backend = fakeBackend({
      "GET /me": (request) =>
        ok(payload(request.headers.Authorization === "Bearer tok-9" ? "u9" : "u1", true)),
    });
    const { state } = renderProvider();
    await waitFor(() => expect(state().user?.id).toBe("u1"));
    emit("SIGNED_IN", session("u9", "tok-9"));
    expect(state().user).toBeNull();
    await waitFor(() => expect(state().user?.id).toBe("u9"));
    expect(backend.sent("GET", "/me")).toHaveLength(2);
  });

  it("ends the session for sign-out without publishing a state the guard would act on", async () => {
    fakeClient.current = session("u1", "tok-1");
    fakeBackend({ "GET /me": ok(payload("u1", true)) });
    const { state } = renderProvider();
    await waitFor(() => expect(state().user?.id).toBe("u1"));
    await act(() => leaveHooks().signOutOfAuthService());
    expect(fakeClient.signOut).toHaveBeenCalledWith({ scope: "local" });
    expect(apiToken()).toBeNull();
    expect(state().user?.id).toBe("u1");
  });

  it("passes a failed sign-out on", async () => {
    fakeClient.current = session("u1", "tok-1");
    fakeBackend({ "GET /me": ok(payload("u1", true)) });
    const { state } = renderProvider();
    await waitFor(() => expect(state().user?.id).toBe("u1"));
    fakeClient.signOut.mockResolvedValueOnce({ error: new Error("offline") });
    await expect(leaveHooks().signOutOfAuthService()).rejects.toThrow("offline");
    emit("SIGNED_OUT", null);
    expect(state().session).toBeNull();
  });
});

describe("a token the backend refuses while the session holds it", () => {
  /** Answers with the route's data for the accepted token, 401 for any other. */
  const acceptOnly = (token: string, data: unknown) => (request: SentRequest) =>
    request.headers.Authorization === `Bearer ${token}` ? ok(data) : fail(401, "UNAUTHORIZED");

  it("refreshes the session once and loads the account with the new token", async () => {
    fakeClient.current = session("u1", "tok-1");
    fakeClient.refreshed = session("u1", "tok-2");
    const backend = fakeBackend({ "GET /me": acceptOnly("tok-2", payload("u1", true)) });
    const { state } = renderProvider();

    await waitFor(() => expect(state().user?.id).toBe("u1"));
    expect(state()).toMatchObject({ loading: false, error: false });
    expect(apiToken()).toBe("tok-2");
    expect(fakeClient.refreshSession).toHaveBeenCalledTimes(1);
    expect(backend.sent("GET", "/me").map((request) => request.headers.Authorization)).toEqual([
      "Bearer tok-1",
      "Bearer tok-2",
    ]);
  });

  it("runs a refused read again after the refresh", async () => {
    fakeClient.current = session("u1", "tok-1");
    fakeClient.refreshed = session("u1", "tok-2");
    const backend = fakeBackend({
      "GET /me": ok(payload("u1", true)),
      "GET /categories": acceptOnly("tok-2", []),
    });
    const { state, queryClient } = renderProvider();
    await waitFor(() => expect(state().user?.id).toBe("u1"));

    const read = new QueryObserver(queryClient, {
      queryKey: queryKeys.categories,
      queryFn: () => api.get("/categories"),
    });
    const stop = read.subscribe(() => {});
    try {
      await waitFor(() => expect(read.getCurrentResult().data).toEqual([]));
    } finally {
      stop();
    }
    expect(fakeClient.refreshSession).toHaveBeenCalledTimes(1);
    expect(backend.sent("GET", "/categories")).toHaveLength(2);
    expect(state().session?.access_token).toBe("tok-2");
  });

  /** The app under the guard. */
  function renderGuardedApp() {
    const queryClient = createQueryClient();
    render(
      <QueryClientProvider client={queryClient}>
        <AuthProvider>
          <AuthGuard>
            <p>the app</p>
          </AuthGuard>
        </AuthProvider>
      </QueryClientProvider>,
    );
  }

  it.each([
    ["the refreshed token is refused too", session("u1", "tok-2")],
    ["the session cannot be refreshed", null],
  ])(
    "ends the session and goes to sign-in saying why, with the way back, when %s",
    async (_case, refreshed) => {
      window.history.replaceState(null, "", "/app/reports?m=2026-05");
      fakeClient.current = session("u1", "tok-1");
      fakeClient.refreshed = refreshed;
      const lost: string[] = [];
      const stop = onSessionLost((userId) => lost.push(userId));
      const backend = fakeBackend({ "GET /me": fail(401, "UNAUTHORIZED") });
      renderGuardedApp();

      await waitFor(() =>
        expect(replacePage).toHaveBeenCalledWith(
          `/login?next=${encodeURIComponent("/app/reports?m=2026-05")}&error=session`,
        ),
      );
      stop();
      expect(lost).toEqual(["u1"]);
      expect(fakeClient.refreshSession).toHaveBeenCalledTimes(1);
      expect(backend.sent("GET", "/me")).toHaveLength(refreshed ? 2 : 1);
      expect(fakeClient.current).toBeNull();
      // Ending a refused session asks the service for nothing: a sign-out would
      // end the stored session for every tab, whatever it holds by then.
      expect(fakeClient.signOut).not.toHaveBeenCalled();
      expect(apiToken()).toBeNull();
      expect(screen.queryByText("the app")).toBeNull();
      expect(screen.queryByRole("button", { name: "다시 하기" })).toBeNull();
    },
  );

  it("keeps and takes over the session another tab stored while the refresh was refused", async () => {
    window.history.replaceState(null, "", "/app");
    fakeClient.current = session("u1", "tok-1");
    // The refresh is refused because another tab used the refresh token first
    // and stored what it got.
    fakeClient.refreshSession.mockImplementationOnce(async () => {
      fakeClient.current = session("u1", "tok-other");
      return { data: { session: null, user: null }, error: new Error("discarded") };
    });
    const backend = fakeBackend({ "GET /me": acceptOnly("tok-other", payload("u1", true)) });
    renderGuardedApp();

    await screen.findByText("the app");
    expect(apiToken()).toBe("tok-other");
    expect(fakeClient.current?.access_token).toBe("tok-other");
    expect(backend.sent("GET", "/me").map((request) => request.headers.Authorization)).toEqual([
      "Bearer tok-1",
      "Bearer tok-other",
    ]);
    expect(replacePage).not.toHaveBeenCalled();
    expect(fakeClient.signOut).not.toHaveBeenCalled();
  });

  it("keeps the session and offers a retry when the service cannot be reached to refresh it", async () => {
    fakeClient.current = session("u1", "tok-1");
    fakeClient.refreshSession.mockImplementationOnce(async () => ({
      data: { session: null, user: null },
      error: new AuthRetryableFetchError("Failed to fetch", 0),
    }));
    fakeBackend({ "GET /me": fail(401, "UNAUTHORIZED") });
    renderGuardedApp();

    await screen.findByRole("button", { name: "다시 하기" });
    expect(fakeClient.current?.access_token).toBe("tok-1");
    expect(apiToken()).toBe("tok-1");
    expect(replacePage).not.toHaveBeenCalled();
  });

  it("takes over a session another tab stores, so requests here carry its token", async () => {
    fakeClient.current = session("u1", "tok-1");
    const backend = fakeBackend({ "GET /me": ok(payload("u1", true)) });
    const { state } = renderProvider();
    await waitFor(() => expect(state().user?.id).toBe("u1"));

    const other = JSON.stringify(session("u1", "tok-9"));
    localStorage.setItem("sb-bilvaro-auth-token", other);
    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", { key: "sb-bilvaro-auth-token", newValue: other }),
      );
    });
    expect(apiToken()).toBe("tok-9");
    expect(state().session?.access_token).toBe("tok-9");
    expect(backend.sent("GET", "/me")).toHaveLength(1);
  });
});
