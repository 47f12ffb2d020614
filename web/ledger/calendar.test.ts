import { describeInZones } from "../test/timeZones";
import {
  clampDay,
  dayKeyOf,
  daysInMonth,
  monthDayOf,
  monthKeyOf,
  noonOf,
  parseMonthKey,
  shiftDay,
  shiftMonth,
} from "./calendar";

describeInZones("calendar keys", (zone) => {
  it("runs in the device zone it names", () => {
    const januaryOffset = new Date(2026, 0, 1).getTimezoneOffset();
    expect(januaryOffset).toBe(zone === "Asia/Seoul" ? -540 : 300);
  });

  it("writes local dates zero-padded", () => {
    const moment = new Date(2026, 2, 9, 23, 59, 59);
    expect(dayKeyOf(moment)).toBe("2026-03-09");
    expect(monthKeyOf(moment)).toBe("2026-03");
    expect(dayKeyOf(new Date(2026, 0, 1, 0, 0, 0))).toBe("2026-01-01");
  });

  it.each([
    ["2026-01", -1, "2025-12"],
    ["2026-12", 1, "2027-01"],
    ["2026-03", 0, "2026-03"],
    ["2026-03", -15, "2024-12"],
    ["2026-03", 22, "2028-01"],
  ])("shiftMonth(%s, %i) = %s", (month, n, expected) => {
    expect(shiftMonth(month, n)).toBe(expected);
  });

  it.each([
    ["2024-02", 29],
    ["2026-02", 28],
    ["2000-02", 29],
    ["2100-02", 28],
    ["2026-04", 30],
    ["2026-12", 31],
  ])("daysInMonth(%s) = %i", (month, days) => {
    expect(daysInMonth(month)).toBe(days);
  });

  it.each([
    ["2026-03-31", 1, "2026-04-01"],
    ["2026-03-01", -1, "2026-02-28"],
    ["2024-02-28", 1, "2024-02-29"],
    ["2026-12-31", 1, "2027-01-01"],
    // New York springs forward on 8 March and falls back on 1 November 2026.
    ["2026-03-07", 1, "2026-03-08"],
    ["2026-03-08", 1, "2026-03-09"],
    ["2026-03-09", -1, "2026-03-08"],
    ["2026-10-31", 1, "2026-11-01"],
    ["2026-11-01", 1, "2026-11-02"],
    ["2026-11-02", -1, "2026-11-01"],
    ["2026-03-01", 40, "2026-04-10"],
  ])("shiftDay(%s, %i) = %s", (day, n, expected) => {
    expect(shiftDay(day, n)).toBe(expected);
  });

  it("walks a whole year one day at a time without skipping or repeating a date", () => {
    const seen = new Set<string>();
    let day = "2026-01-01";
    for (let i = 0; i < 365; i++) {
      seen.add(day);
      const next = shiftDay(day, 1);
      expect(next > day).toBe(true);
      day = next;
    }
    expect(seen.size).toBe(365);
    expect(day).toBe("2027-01-01");
  });

  it("takes keys apart and clamps days", () => {
    expect(parseMonthKey("2026-03")).toEqual({ year: 2026, month: 3 });
    expect(monthDayOf("2026-03-09")).toEqual({ m: 3, d: 9 });
    expect(clampDay("2026-02", 31)).toBe("2026-02-28");
    expect(clampDay("2024-02", 30)).toBe("2024-02-29");
    expect(clampDay("2026-03", 5)).toBe("2026-03-05");
    const noon = noonOf("2026-03-08");
    expect([noon.getFullYear(), noon.getMonth(), noon.getDate(), noon.getHours()]).toEqual([
      2026, 2, 8, 12,
    ]);
  });
});
