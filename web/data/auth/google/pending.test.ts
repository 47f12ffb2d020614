import { readPendingGoogle, savePendingGoogle } from "./pending";

const STATE = "a".repeat(32);
const NONCE = "b".repeat(64);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-05-01T09:00:00Z"));
});

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe("pending Google sign-in", () => {
  it("answers a matching state once, within ten minutes", () => {
    savePendingGoogle(STATE, NONCE, "popup");
    vi.advanceTimersByTime(9 * 60_000);
    expect(readPendingGoogle(STATE)).toEqual({
      state: STATE,
      nonce: NONCE,
      mode: "popup",
      at: new Date("2026-05-01T09:00:00Z").getTime(),
    });
    expect(readPendingGoogle(STATE)).toBeNull();
  });

  it.each([
    ["just under ten minutes", 599_999, true],
    ["exactly ten minutes", 600_000, false],
    ["eleven minutes", 11 * 60_000, false],
  ])("a record %s old is used up, and honoured: %s", (_age, elapsed, honoured) => {
    savePendingGoogle(STATE, NONCE, "redirect");
    vi.advanceTimersByTime(elapsed);
    expect(readPendingGoogle(STATE) !== null).toBe(honoured);
    expect(localStorage.getItem("bv:google-pending")).toBeNull();
  });

  it.each([
    ["another state", "c".repeat(32)],
    ["no state", null],
    ["an empty state", ""],
  ])("keeps the record for %s", (_case, state) => {
    savePendingGoogle(STATE, NONCE, "popup");
    expect(readPendingGoogle(state)).toBeNull();
    expect(readPendingGoogle(STATE)?.nonce).toBe(NONCE);
  });

  it.each([
    ["not JSON", "{"],
    ["a record without a nonce", JSON.stringify({ state: STATE, mode: "popup", at: Date.now() })],
    ["an unknown mode", JSON.stringify({ state: STATE, nonce: NONCE, mode: "tab", at: 0 })],
  ])("reads nothing from %s", (_case, text) => {
    localStorage.setItem("bv:google-pending", text);
    expect(readPendingGoogle(STATE)).toBeNull();
  });
});
