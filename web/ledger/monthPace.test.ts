import { describeInZones } from "../test/timeZones";
import { computeDailyLimit, fixedPace, monthPace } from "./monthPace";

describe("computeDailyLimit", () => {
  it.each([
    [100_000, 30, "KRW", 3_300],
    [5_000, 7, "JPY", 700],
    [1_000, 30, "USD", 33.33],
    [0.3, 3, "USD", 0.1],
    [0.3, 3, "SGD", 0.1],
    [99, 1, "KRW", 0],
    [-5_000, 10, "KRW", 0],
    [1_000, 0, "KRW", 0],
    [1_000, -2, "USD", 0],
    [470_000, 22, "KRW", 21_300],
    [0.07, 7, "USD", 0.01],
    [1.1, 1, "USD", 1.1],
  ])("%d over %d days in %s is %d", (amount, days, currency, limit) => {
    expect(computeDailyLimit(amount, days, currency)).toBe(limit);
  });

  it("defaults to won and returns whole steps of the currency", () => {
    expect(computeDailyLimit(123_456, 7)).toBe(17_600);
    for (let amount = 0; amount < 10; amount += 0.37) {
      const cents = computeDailyLimit(amount, 3, "USD") * 100;
      expect(Math.abs(cents - Math.round(cents))).toBeLessThan(1e-9);
      expect(computeDailyLimit(amount * 10_000, 3, "JPY") % 100).toBe(0);
    }
  });
});

describeInZones("monthPace", () => {
  const march10 = () => new Date(2026, 2, 10, 14, 0);

  it("gives the current month's figures with today's spending added back", () => {
    const pace = monthPace("2026-03", march10(), 1_000_000, 400_000, "KRW", 150_000, 20_000);
    expect(pace).toMatchObject({
      days: 31,
      today: 10,
      daysLeft: 21,
      left: 450_000,
      dailyLimit: 21_300,
      used: 0.4,
    });
    expect(pace.pace).toBeCloseTo(10 / 31, 10);
  });

  it("closes a past month", () => {
    expect(monthPace("2026-02", march10(), 1_000_000, 1_100_000)).toEqual({
      days: 28,
      today: 29,
      daysLeft: 0,
      left: -100_000,
      dailyLimit: null,
      used: 1.1,
      pace: 1,
    });
  });

  it("spreads a future month's budget over all its days", () => {
    expect(monthPace("2026-04", march10(), 600_000, 0)).toEqual({
      days: 30,
      today: 0,
      daysLeft: 30,
      left: 600_000,
      dailyLimit: 20_000,
      used: 0,
      pace: 0,
    });
  });

  it("leaves budget figures null without a budget and used null for a budget of 0", () => {
    const none = monthPace("2026-03", march10(), null, 50_000);
    expect(none).toMatchObject({
      days: 31,
      today: 10,
      daysLeft: 21,
      left: null,
      dailyLimit: null,
      used: null,
    });
    expect(monthPace("2026-03", march10(), 0, 50_000).used).toBeNull();
  });

  it("on the last day gives the whole remaining money for one day", () => {
    const pace = monthPace(
      "2026-03",
      new Date(2026, 2, 31, 23, 30),
      1_000_000,
      900_000,
      "KRW",
      0,
      30_000,
    );
    expect(pace).toMatchObject({
      today: 31,
      daysLeft: 0,
      left: 100_000,
      dailyLimit: 130_000,
      pace: 1,
    });
  });

  // [case, day of March and hour, budget, spent, fixed still due, today's spending, left, limit]
  it.each([
    ["overspent, nothing today", [10, 14], 300_000, 400_000, 0, 0, -100_000, 0],
    [
      "overspent by less than today's spending",
      [10, 14],
      1_000_000,
      1_061_371,
      0,
      101_200,
      -61_371,
      0,
    ],
    ["overspent only through today's spending", [10, 14], 500_000, 500_001, 0, 300_000, -1, 0],
    [
      "overspent through fixed costs still due",
      [10, 14],
      1_000_000,
      900_000,
      150_000,
      90_000,
      -50_000,
      0,
    ],
    ["overspent on the last day", [31, 22], 1_000_000, 1_020_000, 0, 80_000, -20_000, 0],
    ["overspent on the first day", [1, 9], 100_000, 150_000, 0, 150_000, -50_000, 0],
    [
      "exactly used up, today's spending comes back",
      [10, 14],
      1_000_000,
      1_000_000,
      0,
      44_000,
      0,
      2_000,
    ],
    [
      "just under, today's spending comes back",
      [10, 14],
      1_000_000,
      999_000,
      0,
      21_000,
      1_000,
      1_000,
    ],
  ] as const)(
    "%s: left and limit",
    (_, [day, hour], budget, spent, due, todaySpent, left, limit) => {
      // The date is made inside the test, in the zone under test.
      const now = new Date(2026, 2, day, hour);
      const pace = monthPace("2026-03", now, budget, spent, "KRW", due, todaySpent);
      expect(pace.left).toBe(left);
      expect(pace.dailyLimit).toBe(limit);
    },
  );

  it("counts the current month by the local date, also just after midnight", () => {
    const pace = monthPace("2026-04", new Date(2026, 3, 1, 0, 5), 300_000, 0);
    expect(pace.today).toBe(1);
    expect(pace.daysLeft).toBe(29);
  });
});

describe("fixedPace", () => {
  const past = monthPace("2026-02", new Date(2026, 2, 10, 12), 1_000_000, 900_000);
  const future = monthPace("2026-04", new Date(2026, 2, 10, 12), 1_000_000, 0);

  it("compares a past month's flexible spending with the whole flexible budget", () => {
    expect(fixedPace(past, 1_000_000, 900_000, 300_000, 0)).toEqual({
      fixed: 300_000,
      allowed: 700_000,
      used: 600_000,
    });
  });

  it("allows nothing yet in a future month and never a negative flexible budget", () => {
    expect(fixedPace(future, 1_000_000, 0, 0, 200_000)).toEqual({
      fixed: 200_000,
      allowed: 0,
      used: 0,
    });
    expect(fixedPace(past, 100_000, 900_000, 300_000, 0)?.allowed).toBe(0);
  });

  it("compares today's spending with today's limit in the current month", () => {
    const current = monthPace(
      "2026-03",
      new Date(2026, 2, 10, 12),
      1_000_000,
      400_000,
      "KRW",
      150_000,
      20_000,
    );
    expect(fixedPace(current, 1_000_000, 400_000, 100_000, 150_000, 20_000)).toEqual({
      fixed: 250_000,
      allowed: 21_300,
      used: 20_000,
    });
    const noLimit = { ...current, dailyLimit: null };
    expect(fixedPace(noLimit, 1_000_000, 0, 0, 0)?.allowed).toBe(0);
  });

  it("is null without a budget", () => {
    expect(fixedPace(past, null, 900_000, 300_000, 0)).toBeNull();
  });
});
