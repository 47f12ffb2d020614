import { QueryObserver } from "@tanstack/react-query";
import { api } from "../apiRequest";
import { fakeBackend, gate, ok } from "../live/testing/fakeBackend";
import { createQueryClient } from "../queryClient";
import { queryKeys } from "../queryKeys";
import type { WireAccountPayload } from "../wire";
import { syncLocaleAndTimeZone } from "./localeSync";

const account = (locale: string, timezone: string): WireAccountPayload => ({
  me: { id: "u1", email: "u1@example.com", name: "서연", locale, timezone },
  household: null,
  notificationPrefs: { partner: true, fixed: true, budget: true, briefing: true },
});

/** A cache holding the account payload, with the two language-bound lists shown on screen. */
function cacheWithScreens(payload: WireAccountPayload) {
  const client = createQueryClient();
  client.setQueryData(queryKeys.me, payload);
  const stops = [queryKeys.notifications, queryKeys.briefings].map((queryKey) =>
    new QueryObserver(client, {
      queryKey,
      queryFn: () => api.get(`/${queryKey[1]}`),
    }).subscribe(() => {}),
  );
  return {
    client,
    stop: () => {
      for (const stop of stops) stop();
    },
  };
}

afterEach(() => vi.unstubAllGlobals());

describe("syncLocaleAndTimeZone", () => {
  it("sends only the changed language, stores the answer and fetches the texts again", async () => {
    const backend = fakeBackend({
      "GET /notifications": ok([]),
      "GET /briefings": ok([]),
      "PATCH /me": ok(account("en", "Asia/Seoul")),
    });
    const { client, stop } = cacheWithScreens(account("ko", "Asia/Seoul"));
    await vi.waitFor(() => expect(backend.requests).toHaveLength(2));

    await syncLocaleAndTimeZone(client, "en", "Asia/Seoul");

    expect(backend.sent("PATCH", "/me").map((request) => request.body)).toEqual([{ locale: "en" }]);
    expect(client.getQueryData<WireAccountPayload>(queryKeys.me)?.me.locale).toBe("en");
    expect(backend.sent("GET", "/notifications")).toHaveLength(2);
    expect(backend.sent("GET", "/briefings")).toHaveLength(2);
    stop();
  });

  it("sends a new time zone alone without touching the texts", async () => {
    const backend = fakeBackend({ "PATCH /me": ok(account("ko", "Europe/Berlin")) });
    const client = createQueryClient();
    client.setQueryData(queryKeys.me, account("ko", "Asia/Seoul"));
    await syncLocaleAndTimeZone(client, "ko", "Europe/Berlin");
    expect(backend.requests.map((r) => [r.method, r.path, r.body])).toEqual([
      ["PATCH", "/me", { timezone: "Europe/Berlin" }],
    ]);
  });

  it.each([
    ["nothing changed", account("ko", "Asia/Seoul"), "ko"],
    ["no account payload cached", undefined, "en"],
  ])("sends nothing when %s", async (_case, cached, locale) => {
    const backend = fakeBackend();
    const client = createQueryClient();
    if (cached) client.setQueryData(queryKeys.me, cached);
    await syncLocaleAndTimeZone(client, locale, "Asia/Seoul");
    expect(backend.requests).toEqual([]);
  });

  it("runs one sync at a time and ignores failures", async () => {
    const held = gate();
    const backend = fakeBackend({
      "PATCH /me": async () => {
        await held.opened;
        return { status: 500, envelope: { success: false, error: { code: "HTTP_500" } } };
      },
    });
    const client = createQueryClient();
    client.setQueryData(queryKeys.me, account("ko", "Asia/Seoul"));
    const first = syncLocaleAndTimeZone(client, "en", "Asia/Seoul");
    await syncLocaleAndTimeZone(client, "en", "Asia/Seoul");
    held.open();
    await expect(first).resolves.toBeUndefined();
    expect(backend.sent("PATCH", "/me")).toHaveLength(1);
    expect(client.getQueryData<WireAccountPayload>(queryKeys.me)?.me.locale).toBe("ko");
  });
});
