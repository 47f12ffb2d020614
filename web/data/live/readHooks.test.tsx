import { onlineManager, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { setApiToken } from "../apiToken";
import { createQueryClient } from "../queryClient";
import type { WireAccountPayload } from "../wire";
import { useCategories, useEntries, useHousehold, useNotifPrefs, useSearch } from "./readHooks";

const account = (household: WireAccountPayload["household"]): WireAccountPayload => ({
  me: { id: "u-me", email: "me@example.com", name: "서연", locale: "ko", timezone: "Asia/Seoul" },
  household,
  notificationPrefs: { partner: true, fixed: false, budget: true, briefing: false },
});

const household = {
  id: "h1",
  name: "우리집",
  currency: "KRW",
  inviteCode: "KONG2026",
  createdAt: "2026-04-05T00:00:00Z",
  monthlyBudget: 2_000_000,
  savingGoal: null,
  members: [
    { id: "u-partner", name: "도윤", joinedAt: "2026-04-07T00:00:00Z" },
    { id: "u-me", name: "서연", joinedAt: "2026-04-05T00:00:00Z" },
  ],
};

/** A backend answering GET paths from a table, counting requests per path. */
function fakeBackend(routes: Record<string, unknown>) {
  const requests: string[] = [];
  vi.stubGlobal("fetch", async (input: URL) => {
    const url = new URL(String(input));
    requests.push(url.pathname.replace("/api/v2", "") + url.search);
    const data = routes[url.pathname.replace("/api/v2", "")];
    if (data === undefined) return new Response("", { status: 404 });
    return Response.json({ success: true, data });
  });
  return requests;
}

function wrapper() {
  const client = createQueryClient();
  return ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
}

afterEach(() => {
  setApiToken(null);
  vi.unstubAllGlobals();
});

describe("read hooks", () => {
  it("stay loading and send nothing without a session", async () => {
    const requests = fakeBackend({ "/me": account(household) });
    const { result } = renderHook(() => [useHousehold(), useEntries("2026-03")], {
      wrapper: wrapper(),
    });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(result.current.map((l) => [l.loading, l.error, l.data])).toEqual([
      [true, false, undefined],
      [true, false, undefined],
    ]);
    expect(requests).toEqual([]);
  });

  it("share one account request and map entries with the member ids", async () => {
    setApiToken("token");
    const requests = fakeBackend({
      "/me": account(household),
      "/entries": [
        {
          id: "e1",
          kind: "expense",
          name: "커피",
          amount: 4500,
          categoryId: null,
          ownerId: "u-partner",
          recordedById: "u-partner",
          date: "2026-03-10",
          time: null,
          fixedId: null,
        },
      ],
    });
    const { result } = renderHook(
      () => ({ h: useHousehold(), p: useNotifPrefs(), e: useEntries("2026-03") }),
      {
        wrapper: wrapper(),
      },
    );
    await waitFor(() => expect(result.current.e.data).toBeDefined());
    expect(result.current.h.data?.members[0]?.isMe).toBe(true);
    expect(result.current.p.data).toEqual({
      partner: true,
      fixed: false,
      budget: true,
      briefing: false,
    });
    expect(result.current.e.data?.[0]).toMatchObject({ who: "partner", memo: "" });
    expect(requests.filter((r) => r === "/me")).toHaveLength(1);
    expect(requests).toContain("/entries?month=2026-03");
  });

  it("report an account without a household as known: no data, not loading, no error", async () => {
    setApiToken("token");
    fakeBackend({ "/me": account(null) });
    const { result } = renderHook(() => useHousehold(), { wrapper: wrapper() });
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current).toMatchObject({ data: undefined, loading: false, error: false });
  });

  it("answer a blank search at once without a request, and search the trimmed text", async () => {
    setApiToken("token");
    const requests = fakeBackend({ "/me": account(household), "/entries": [] });
    const { result, rerender } = renderHook(({ q }) => useSearch(q), {
      wrapper: wrapper(),
      initialProps: { q: "   " },
    });
    expect(result.current).toMatchObject({ data: [], loading: false, error: false });
    rerender({ q: "  커피 " });
    await waitFor(() => expect(result.current.data).toEqual([]));
    expect(requests).toContain(`/entries?q=${encodeURIComponent("커피")}`);
  });

  it("show an error only while nothing is cached, and retry on request", async () => {
    setApiToken("token");
    fakeBackend({ "/me": account(household) }); // /entries answers 404, which is not retried
    const { result } = renderHook(() => useEntries("2026-03"), { wrapper: wrapper() });
    await waitFor(() => expect(result.current.error).toBe(true));
    expect(result.current.loading).toBe(false);
    fakeBackend({ "/me": account(household), "/entries": [] });
    result.current.retry();
    await waitFor(() => expect(result.current.data).toEqual([]));
    expect(result.current.error).toBe(false);
  });

  it("fail to an error, not an endless load, while the browser reports offline", async () => {
    setApiToken("token");
    onlineManager.setOnline(false);
    const fetch = vi.fn(async () => {
      throw new TypeError("Failed to fetch");
    });
    vi.stubGlobal("fetch", fetch);
    try {
      const { result } = renderHook(() => useCategories(), { wrapper: wrapper() });
      // The one retry of a network failure waits a second.
      await waitFor(() => expect(result.current.error).toBe(true), { timeout: 3_000 });
      expect(result.current.loading).toBe(false);
      expect(fetch).toHaveBeenCalledTimes(2);

      fakeBackend({ "/categories": [] });
      result.current.retry();
      await waitFor(() => expect(result.current.data).toEqual([]));
    } finally {
      onlineManager.setOnline(true);
    }
  });
});
