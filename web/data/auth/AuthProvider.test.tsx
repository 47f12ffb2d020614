import { QueryClientProvider, QueryObserver } from "@tanstack/react-query";
import { act, render, waitFor } from "@testing-library/react";
import { api } from "../apiRequest";
import { apiToken, setApiToken } from "../apiToken";
import { leaveHooks } from "../live/leaveHooks";
import { fail, fakeBackend, gate, ok } from "../live/testing/fakeBackend";
import { createQueryClient } from "../queryClient";
import { queryKeys } from "../queryKeys";
import { AuthProvider } from "./AuthProvider";
import { type AuthState, useAuthContext } from "./authState";
import {
  acceptOnly,
  emitAuthChange as emit,
  fakeAuthClient as fakeClient,
  KOREAN_ONLY,
  accountPayload as payload,
  resetFakeAuthClient,
  session,
} from "./testing/fakeAuthClient";

vi.mock("./authClient", async () =>
  (await import("./testing/fakeAuthClient")).fakeAuthClientModule(),
);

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
      <AuthProvider language={KOREAN_ONLY}>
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
  resetFakeAuthClient();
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

  it.each([
    ["valid past the client's refresh margin", 120, true],
    ["about to expire, which the client refreshes first", 60, false],
    ["without an expiry", null, false],
  ])(
    "loads the account before the client is ready only with a stored session %s",
    async (_case, left, early) => {
      const stored = session("u1", "tok-1");
      if (left !== null) stored.expires_at = Math.floor(Date.now() / 1000) + left;
      fakeClient.current = stored;
      // The client never answers: only a session taken from storage can load anything.
      vi.spyOn(fakeClient, "getSession").mockReturnValue(new Promise(() => {}));
      const backend = fakeBackend({ "GET /me": ok(payload("u1", true)) });
      const { state } = renderProvider();
      if (early) {
        await waitFor(() => expect(state().household?.id).toBe("h1"));
        expect(backend.sent("GET", "/me")[0]?.headers.Authorization).toBe("Bearer tok-1");
        expect(apiToken()).toBe("tok-1");
      } else {
        await new Promise((resolve) => setTimeout(resolve, 50));
        expect(backend.requests).toEqual([]);
        expect(state().loading).toBe(true);
      }
    },
  );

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
