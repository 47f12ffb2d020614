import { nextOccurrence } from "./nextOccurrence";

describe("nextOccurrence", () => {
  it.each([
    [20, "2026-11-14", "2026-11-20"],
    [14, "2026-11-14", "2026-11-14"],
    [3, "2026-11-14", "2026-12-03"],
    [31, "2026-11-14", "2026-11-30"],
    [31, "2026-12-31", "2026-12-31"],
    [15, "2026-12-20", "2027-01-15"],
    [30, "2027-01-31", "2027-02-28"],
  ])("puts day %i seen from %s on %s", (day, today, expected) => {
    expect(nextOccurrence(day, today)).toBe(expected);
  });
});
