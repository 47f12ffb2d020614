import type { Session } from "@supabase/auth-js";
import { settleRefusal } from "./refusedSession";
import { AUTH_STORAGE_KEY, dropStoredSessionIf, readStoredSession } from "./storedSession";

const session = (token: string) =>
  ({ access_token: token, refresh_token: `r-${token}`, user: { id: "u1" } }) as Session;

const store = (token: string | null) =>
  token === null
    ? localStorage.removeItem(AUTH_STORAGE_KEY)
    : localStorage.setItem(AUTH_STORAGE_KEY, JSON.stringify(session(token)));

afterEach(() => localStorage.clear());

describe("settling a token the backend refused", () => {
  // stored: what storage holds when the refusal arrives; refresh: what the
  // service gives (null: refused), and what another tab stores during it;
  // kept: the token to go on with, or how the session settled.
  it.each([
    {
      case: "the same token is refused and cannot be refreshed",
      stored: "tok-1",
      refresh: { gives: null },
      mayRefresh: true,
      kept: "ended",
      storedAfter: null,
    },
    {
      case: "another tab replaced the token before the refusal",
      stored: "tok-2",
      refresh: { gives: "never asked" },
      mayRefresh: true,
      kept: "tok-2",
      storedAfter: "tok-2",
    },
    {
      case: "the refresh succeeds",
      stored: "tok-1",
      refresh: { gives: "tok-3", stores: "tok-3" },
      mayRefresh: true,
      kept: "tok-3",
      storedAfter: "tok-3",
    },
    {
      case: "another tab's new session arrives only after the refresh was refused",
      stored: "tok-1",
      refresh: { gives: null },
      arrives: "tok-5",
      mayRefresh: true,
      kept: "tok-5",
      storedAfter: "tok-5",
    },
    {
      case: "another tab refreshed while this tab's refresh was refused",
      stored: "tok-1",
      refresh: { gives: null, stores: "tok-4" },
      mayRefresh: true,
      kept: "tok-4",
      storedAfter: "tok-4",
    },
    {
      case: "the token a refresh gave is refused again",
      stored: "tok-1",
      refresh: { gives: "never asked" },
      mayRefresh: false,
      kept: "ended",
      storedAfter: null,
    },
    {
      case: "the service cannot be reached to refresh",
      stored: "tok-1",
      refresh: { gives: "unreachable" },
      mayRefresh: true,
      kept: "unsettled",
      storedAfter: "tok-1",
    },
    {
      case: "nothing is stored (signed out in another tab)",
      stored: null,
      refresh: { gives: "never asked" },
      mayRefresh: true,
      kept: "ended",
      storedAfter: null,
    },
  ])("$case", async ({ stored, refresh, arrives, mayRefresh, kept, storedAfter }) => {
    store(stored);
    const refreshes: string[] = [];
    const result = await settleRefusal("tok-1", mayRefresh, {
      readStored: async () => readStoredSession(),
      refresh: async () => {
        refreshes.push("asked");
        if (refresh.gives === "never asked") throw new Error("refreshed without need");
        if (refresh.gives === "unreachable") throw new Error("offline");
        if ("stores" in refresh && refresh.stores) store(refresh.stores);
        return refresh.gives === null ? null : session(refresh.gives);
      },
      // Another tab's write reaches this page late, when it reaches it at all.
      waitForOtherTabs: async () => {
        if (arrives) store(arrives);
      },
      dropStoredIf: dropStoredSessionIf,
    });
    expect(typeof result === "string" ? result : result.access_token).toBe(kept);
    expect(readStoredSession()?.access_token ?? null).toBe(storedAfter);
    expect(refreshes).toHaveLength(refresh.gives === "never asked" ? 0 : 1);
  });
});

describe("dropStoredSessionIf", () => {
  it("removes the stored session only while it holds the refused token", () => {
    store("tok-2");
    dropStoredSessionIf("tok-1");
    expect(readStoredSession()?.access_token).toBe("tok-2");
    dropStoredSessionIf("tok-2");
    expect(localStorage.getItem(AUTH_STORAGE_KEY)).toBeNull();
  });
});
