import { loginPath, rememberNext, takeNext } from "./returnPath";

function visit(search: string) {
  window.history.replaceState(null, "", `/login${search}`);
}

/** Session storage that refuses every access, as in some private browsing modes. */
function brokenStorage() {
  const refuse = () => {
    throw new Error("denied");
  };
  const storage = { getItem: vi.fn(refuse), setItem: vi.fn(refuse), removeItem: vi.fn(refuse) };
  vi.stubGlobal("sessionStorage", storage);
  return storage;
}

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  visit("");
});

describe("takeNext", () => {
  it.each([
    ["a page under /app/ with a query", "/app/reports?x=1", null, "/app/reports?x=1"],
    ["/app with a query", "/app?tab=1", null, "/app?tab=1"],
    ["two leading slashes", "//evil.example/app", "/app/ledger", "/app/ledger"],
    ["a page that only begins with the letters of /app", "/apple", "/app/ledger", "/app/ledger"],
    ["a backslash", "/app/\\evil.example", "/app/ledger", "/app/ledger"],
    ["a full URL", "https://evil.example/app", "/app/ledger", "/app/ledger"],
    ["a relative path", "app/reports", null, "/app"],
    ["nothing at all", null, null, "/app"],
  ])("%s: next=%s, stored %s → %s", (_case, next, stored, expected) => {
    visit(next === null ? "" : `?next=${encodeURIComponent(next)}`);
    if (stored !== null) sessionStorage.setItem("bv:next", stored);
    expect(takeNext()).toBe(expected);
    expect(sessionStorage.getItem("bv:next")).toBeNull();
  });

  it("ignores an unsafe stored path", () => {
    sessionStorage.setItem("bv:next", "//evil.example");
    expect(takeNext()).toBe("/app");
  });

  it("uses the query, else /app, when storage fails", () => {
    const storage = brokenStorage();
    expect(takeNext()).toBe("/app");
    visit("?next=%2Fapp%2Fledger");
    expect(takeNext()).toBe("/app/ledger");
    expect(storage.getItem).toHaveBeenCalledTimes(2);
  });
});

describe("rememberNext", () => {
  it("stores only safe paths", () => {
    rememberNext("/apple");
    expect(sessionStorage.getItem("bv:next")).toBeNull();
    rememberNext("/app/settings/fixed");
    expect(sessionStorage.getItem("bv:next")).toBe("/app/settings/fixed");
    expect(takeNext()).toBe("/app/settings/fixed");
  });

  it("keeps quiet when storage fails", () => {
    const storage = brokenStorage();
    expect(() => rememberNext("/app/ledger")).not.toThrow();
    expect(storage.setItem).toHaveBeenCalledWith("bv:next", "/app/ledger");
  });
});

describe("loginPath", () => {
  it.each([
    ["/app", "/login"],
    ["/app/reports", "/login?next=%2Fapp%2Freports"],
    ["/app/reports?x=1", "/login?next=%2Fapp%2Freports%3Fx%3D1"],
    ["/onboarding", "/login"],
    ["//evil.example", "/login"],
  ])("%s → %s", (path, expected) => {
    expect(loginPath(path)).toBe(expected);
  });
});
