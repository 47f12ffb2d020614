import { nextFixedDue, remainingFixedCosts } from "./fixedCosts";
import { fixedCost } from "./testRecords";

describe("remainingFixedCosts", () => {
  it("adds what monthly, yearly, weekly and daily costs still take this month", () => {
    const costs = [
      fixedCost({ amount: 50_000, nextDate: "2026-03-25" }),
      fixedCost({ amount: 30_000, nextDate: "2026-03-05" }),
      fixedCost({ amount: 120_000, frequency: "yearly", nextDate: "2026-04-01" }),
      fixedCost({ amount: 10_000, frequency: "weekly", nextDate: "2026-03-03" }),
      fixedCost({ amount: 1_000, frequency: "daily", nextDate: "2026-03-28" }),
    ];
    expect(remainingFixedCosts(costs, "2026-03-10")).toBe(50_000 + 40_000 + 4_000);
  });

  it.each([
    ["a monthly cost due today and unpaid", { nextDate: "2026-03-10" }, 50_000],
    ["the same cost already paid", { nextDate: "2026-03-10", paid: true }, 0],
    ["a monthly cost due on the month's last day", { nextDate: "2026-03-31" }, 50_000],
    ["a yearly cost due later this month", { frequency: "yearly", nextDate: "2026-03-20" }, 50_000],
    [
      "a weekly cost weeks in the past, counted from today",
      { frequency: "weekly", nextDate: "2026-01-06" },
      4 * 50_000,
    ],
    ["a weekly cost starting next month", { frequency: "weekly", nextDate: "2026-04-02" }, 0],
    [
      "a weekly cost marked paid still counts",
      { frequency: "weekly", nextDate: "2026-03-31", paid: true },
      50_000,
    ],
    [
      "an unknown frequency repeats daily",
      { frequency: "sometimes", nextDate: "2026-03-30" },
      2 * 50_000,
    ],
  ])("%s", (_, fields, expected) => {
    expect(remainingFixedCosts([fixedCost(fields)], "2026-03-10")).toBe(expected);
  });

  it("steps whole calendar days across a daylight-saving change in any zone", () => {
    const previous = process.env.TZ;
    process.env.TZ = "America/New_York";
    try {
      const daily = fixedCost({ amount: 1, frequency: "daily", nextDate: "2026-03-01" });
      expect(remainingFixedCosts([daily], "2026-03-01")).toBe(31);
      const weekly = fixedCost({ amount: 1, frequency: "weekly", nextDate: "2026-11-01" });
      expect(remainingFixedCosts([weekly], "2026-11-01")).toBe(5);
    } finally {
      process.env.TZ = previous;
    }
  });
});

describe("nextFixedDue", () => {
  it("groups the unpaid costs of the earliest day in list order", () => {
    const a = fixedCost({ day: 5, paid: true });
    const b = fixedCost({ day: 25, amount: 50_000 });
    const d = fixedCost({ day: 28, amount: 9_000 });
    const c = fixedCost({ day: 25, amount: 20_000 });
    expect(nextFixedDue([a, d, b, c])).toEqual({
      day: 25,
      items: [b, c],
      total: 70_000,
      count: 4,
      paidCount: 1,
    });
  });

  it("has no day when every cost is paid", () => {
    const costs = [fixedCost({ paid: true }), fixedCost({ paid: true, day: 3 })];
    expect(nextFixedDue(costs)).toEqual({ day: null, items: [], total: 0, count: 2, paidCount: 2 });
    expect(nextFixedDue([])).toEqual({ day: null, items: [], total: 0, count: 0, paidCount: 0 });
  });
});
