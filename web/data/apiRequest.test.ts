import { ApiError, errorCodeOf } from "./apiError";
import { api, apiRequest, fetchAllPages } from "./apiRequest";
import { setApiToken, subscribeRefusedToken } from "./apiToken";

interface Seen {
  method: string;
  url: URL;
  headers: Record<string, string>;
  body: string | undefined;
  init: RequestInit;
}

/** Installs a fetch that records each request and answers with the next response. */
function fakeFetch(...answers: (Response | Error)[]) {
  const seen: Seen[] = [];
  vi.stubGlobal("fetch", async (input: URL, init: RequestInit) => {
    seen.push({
      method: String(init.method),
      url: new URL(String(input)),
      headers: { ...(init.headers as Record<string, string>) },
      body: init.body as string | undefined,
      init,
    });
    const answer = answers.shift() ?? Response.json({ success: true, data: null });
    if (answer instanceof Error) throw answer;
    return answer;
  });
  return seen;
}

const ok = (data: unknown, nextCursor?: string | null) =>
  Response.json({
    success: true,
    data,
    ...(nextCursor !== undefined ? { meta: { nextCursor } } : {}),
  });

afterEach(() => {
  setApiToken(null);
  vi.unstubAllGlobals();
});

describe("requests", () => {
  it("builds the URL under /api/v2, keeping 0 and false and dropping null, absent and empty values", async () => {
    const seen = fakeFetch(ok([]));
    await api.get("/entries", {
      month: "2026-03",
      zero: 0,
      no: false,
      gone: null,
      none: undefined,
      empty: "",
    });
    expect(seen[0]?.url.pathname).toBe("/api/v2/entries");
    expect([...(seen[0]?.url.searchParams ?? [])]).toEqual([
      ["month", "2026-03"],
      ["zero", "0"],
      ["no", "false"],
    ]);
    expect(seen[0]?.init.cache).toBe("no-store");
  });

  it("sends JSON bodies with their content type, and none for a bare DELETE", async () => {
    const seen = fakeFetch(ok(null), ok(null), ok(null), ok(null));
    await api.post("/household/join");
    await api.del("/categories/c1");
    await api.del("/entries", { ids: ["a"] });
    await api.patch("/household", { savingGoal: null });
    expect(seen.map((s) => [s.method, s.body, s.headers["Content-Type"]])).toEqual([
      ["POST", "{}", "application/json"],
      ["DELETE", undefined, undefined],
      ["DELETE", '{"ids":["a"]}', "application/json"],
      ["PATCH", '{"savingGoal":null}', "application/json"],
    ]);
    expect(seen.every((s) => s.headers.Accept === "application/json")).toBe(true);
  });

  it("sends the slot's token, a request's own token first, and no Authorization without one", async () => {
    const seen = fakeFetch(ok(1), ok(2), ok(3));
    await api.get("/me");
    setApiToken("slot-token");
    await api.get("/me");
    await apiRequest("GET", "/me", { token: "own-token" });
    expect(seen.map((s) => s.headers.Authorization)).toEqual([
      undefined,
      "Bearer slot-token",
      "Bearer own-token",
    ]);
  });

  it("returns data and the next cursor", async () => {
    fakeFetch(ok(["a"], "c2"), ok(["b"]));
    expect(await apiRequest("GET", "/entries")).toEqual({ data: ["a"], nextCursor: "c2" });
    expect(await apiRequest("GET", "/entries")).toEqual({ data: ["b"], nextCursor: null });
  });
});

describe("failures", () => {
  const envelope = (status: number, error: unknown, success = false) =>
    new Response(JSON.stringify({ success, error }), {
      status,
      headers: { "Content-Type": "application/json" },
    });

  it.each([
    [
      "a refusal with a code",
      envelope(409, { code: "DUPLICATE_NAME", message: "taken", details: { id: 1 } }),
      409,
      "DUPLICATE_NAME",
      "taken",
      { id: 1 },
    ],
    [
      "validation messages joined",
      envelope(400, { code: "VALIDATION", message: ["name is empty", "amount is negative"] }),
      400,
      "VALIDATION",
      "name is empty, amount is negative",
      undefined,
    ],
    [
      "a 500 that is not JSON",
      new Response("<html>oops</html>", { status: 500 }),
      500,
      "HTTP_500",
      "HTTP 500",
      undefined,
    ],
    [
      "a 502 without body",
      new Response("", { status: 502 }),
      502,
      "HTTP_502",
      "HTTP 502",
      undefined,
    ],
    [
      "a 200 saying success false",
      envelope(200, { code: "HOUSEHOLD_FULL" }),
      200,
      "HOUSEHOLD_FULL",
      "HTTP 200",
      undefined,
    ],
    [
      "a 200 with an empty body",
      new Response("", { status: 200 }),
      200,
      "HTTP_200",
      "HTTP 200",
      undefined,
    ],
    [
      "a 200 that is not JSON",
      new Response("ok", { status: 200 }),
      200,
      "HTTP_200",
      "HTTP 200",
      undefined,
    ],
  ])("%s", async (_, response, status, code, message, details) => {
    fakeFetch(response);
    const error = await apiRequest("GET", "/me").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: "ApiError", status, code, message, details });
  });

  it("reports a network failure as NETWORK and passes a cancellation through untouched", async () => {
    fakeFetch(new TypeError("Failed to fetch"), new TypeError(""));
    await expect(api.get("/me")).rejects.toMatchObject({
      status: 0,
      code: "NETWORK",
      message: "Failed to fetch",
    });
    await expect(api.get("/me")).rejects.toMatchObject({
      code: "NETWORK",
      message: "network error",
    });

    const controller = new AbortController();
    const abort = new DOMException("The operation was aborted.", "AbortError");
    fakeFetch(abort);
    controller.abort();
    await expect(api.get("/me", undefined, controller.signal)).rejects.toBe(abort);
  });

  it("reports a 401 to the session provider for the slot's token only", async () => {
    const refused: string[] = [];
    const stop = subscribeRefusedToken((token) => refused.push(token));
    const unauthorized = () => Response.json({ success: false }, { status: 401 });
    try {
      setApiToken("slot-token");
      fakeFetch(unauthorized(), unauthorized(), Response.json({ success: false }, { status: 403 }));
      await expect(api.get("/me")).rejects.toMatchObject({ status: 401 });
      // A caller with its own token handles its refusal itself.
      await expect(apiRequest("GET", "/me", { token: "own" })).rejects.toMatchObject({
        status: 401,
      });
      await expect(api.get("/me")).rejects.toMatchObject({ status: 403 });
      expect(refused).toEqual(["slot-token"]);
    } finally {
      stop();
    }
  });

  it.each([
    [null, null],
    ["NETWORK", null],
    [{ code: 42 }, null],
    [{ code: "NO_HOUSEHOLD" }, "NO_HOUSEHOLD"],
    [new ApiError(404, "HTTP_404", "HTTP 404"), "HTTP_404"],
  ])("errorCodeOf(%o) is %s", (value, code) => {
    expect(errorCodeOf(value)).toBe(code);
  });
});

describe("fetchAllPages", () => {
  it("follows cursors and joins the pages in order", async () => {
    const seen = fakeFetch(ok([1, 2], "p2"), ok([3], "p3"), ok([4], null));
    expect(await fetchAllPages("/entries", { month: "2026-03" })).toEqual([1, 2, 3, 4]);
    expect(seen.map((s) => s.url.search)).toEqual([
      "?month=2026-03",
      "?month=2026-03&cursor=p2",
      "?month=2026-03&cursor=p3",
    ]);
  });

  it("makes one request when the first page has no meta, and discards pages when one fails", async () => {
    const seen = fakeFetch(ok([1]));
    expect(await fetchAllPages("/entries", {})).toEqual([1]);
    expect(seen).toHaveLength(1);
    fakeFetch(ok([1], "p2"), new Response("", { status: 503 }));
    await expect(fetchAllPages("/entries", {})).rejects.toMatchObject({ status: 503 });
  });
});
