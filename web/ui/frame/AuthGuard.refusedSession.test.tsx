import { AuthRetryableFetchError } from "@supabase/auth-js";
import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import { apiToken, setApiToken } from "@/web/data/apiToken";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { onSessionLost } from "@/web/data/auth/sessionLoss";
import {
  acceptOnly,
  fakeAuthClient as fakeClient,
  KOREAN_ONLY,
  accountPayload as payload,
  resetFakeAuthClient,
  session,
} from "@/web/data/auth/testing/fakeAuthClient";
import { fail, fakeBackend } from "@/web/data/live/testing/fakeBackend";
import { createQueryClient } from "@/web/data/queryClient";
import { AuthGuard } from "./AuthGuard";
import { replacePage } from "./navigation";

vi.mock("@/web/data/auth/authClient", async () =>
  (await import("@/web/data/auth/testing/fakeAuthClient")).fakeAuthClientModule(),
);
vi.mock("./navigation", () => ({
  replacePage: vi.fn(),
  currentPathAndQuery: () => `${window.location.pathname}${window.location.search}`,
}));

// The time-zone sync would PATCH /me after each load; keep it out of these counts.
const sameZone = vi.spyOn(Intl.DateTimeFormat.prototype, "resolvedOptions");

beforeEach(() => {
  sameZone.mockReturnValue({ timeZone: "Asia/Seoul" } as Intl.ResolvedDateTimeFormatOptions);
});

afterEach(() => {
  resetFakeAuthClient();
  vi.mocked(replacePage).mockClear();
  setApiToken(null);
  vi.unstubAllGlobals();
});

describe("the guard over a session whose token the backend refuses", () => {
  /** The app under the guard. */
  function renderGuardedApp() {
    const queryClient = createQueryClient();
    render(
      <QueryClientProvider client={queryClient}>
        <AuthProvider language={KOREAN_ONLY}>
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
});
