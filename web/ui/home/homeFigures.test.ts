import { inCurrency } from "@/web/data/demo/currencySwitch";
import { unsortedEntries } from "@/web/data/demo/demoQueries";
import { demoNow } from "@/web/data/demo/fixtureSource";
import { koreanSample } from "@/web/data/demo/sampleHousehold";
import type { Entry, FixedCost, Household } from "@/web/data/records";
import { describeInZones } from "@/web/test/timeZones";
import {
  barHeight,
  chartTicks,
  computeHomeFigures,
  flowWindow,
  type HomeFigures,
  type HomeInputs,
  heroAmount,
} from "./homeFigures";

const household = (fields: Partial<Household> = {}): Household => ({
  id: "h-1",
  name: "우리집",
  currency: "KRW",
  inviteCode: "ABCD2345",
  createdAt: "2026-01-01",
  monthlyBudget: 1_000_000,
  savingGoal: null,
  members: [],
  ...fields,
});

let ids = 0;
const entry = (fields: Partial<Entry> = {}): Entry => ({
  id: `e${++ids}`,
  kind: "expense",
  amount: 10_000,
  categoryId: "c-food",
  who: "both",
  date: "2026-11-14",
  fixedId: null,
  name: "점심",
  memo: "",
  recordedBy: "u-me",
  time: null,
  original: null,
  ...fields,
});

const fixed = (fields: Partial<FixedCost> = {}): FixedCost => ({
  id: `f${++ids}`,
  name: "월세",
  who: "both",
  categoryId: null,
  auto: true,
  original: null,
  amount: 300_000,
  frequency: "monthly",
  nextDate: "2026-11-25",
  paid: false,
  day: 25,
  ...fields,
});

const nov14 = () => new Date(2026, 10, 14, 19, 30);
const nov30 = () => new Date(2026, 10, 30, 9, 0);

/** Figures on 14 November unless `at` names another moment (read in the zone under test). */
function figures({ at, ...fields }: Partial<HomeInputs> & { at?: () => Date }): HomeFigures {
  return computeHomeFigures({
    household: household(),
    entries: [],
    fixed: [],
    now: (at ?? nov14)(),
    ...fields,
  });
}

/** What a case checks: the hero, the pace and the chart's input for today. */
function summary(f: HomeFigures) {
  return {
    hero: heroAmount(f),
    left: f.pace.left,
    dailyLimit: f.pace.dailyLimit,
    daysLeft: f.pace.daysLeft,
    todaySpent: f.todaySpent,
    todayTotal: f.todayTotal,
  };
}

describeInZones("home figures", () => {
  it("shows the demo household's November as the ledger arithmetic computes it", () => {
    const sample = koreanSample();
    const f = computeHomeFigures({
      household: sample.household,
      entries: sample.entries.filter((e) => e.date.startsWith("2026-11")),
      fixed: sample.fixed,
      unsorted: unsortedEntries(sample.entries),
      now: demoNow(),
    });
    expect({ month: f.month, days: f.days, today: f.today }).toEqual({
      month: 11,
      days: 30,
      today: 14,
    });
    expect({ spent: f.spent, income: f.income, saving: f.saving }).toEqual({
      spent: 1_157_700,
      income: 4_200_000,
      saving: 500_000,
    });
    // 2,000,000 budget − 1,157,700 spent − rent and building charges still due on the 25th.
    expect(summary(f)).toEqual({
      hero: -237_700,
      left: -237_700,
      dailyLimit: 0,
      daysLeft: 16,
      todaySpent: 63_100,
      todayTotal: 63_100,
    });
    expect(f.todayEntries.map((e) => e.name)).toEqual(["이마트 장보기", "김밥천국", "스타벅스"]);
    expect(f.upcoming).toMatchObject({ day: 25, total: 1_080_000, count: 5, paidCount: 3 });
    expect(f.upcoming.items.map((cost) => cost.name)).toEqual(["월세", "관리비"]);
    expect(f.fixedTotal).toBe(1_457_200);
    expect(f.unsorted).toBe(5);
    // The three fixed-cost entries of the month are no day-to-day spending.
    expect(f.daily.reduce((a, b) => a + b, 0)).toBe(1_157_700 - 64_000 - 118_000 - 195_200);
  });

  it.each([
    {
      name: "no budget: the hero is the money spent and there is no limit",
      input: {
        household: household({ monthlyBudget: null }),
        entries: [entry({ amount: 25_000 })],
      },
      want: {
        hero: 25_000,
        left: null,
        dailyLimit: null,
        daysLeft: 16,
        todaySpent: 25_000,
        todayTotal: 25_000,
      },
    },
    {
      name: "over budget: money left is negative and the limit is 0",
      input: { entries: [entry({ amount: 1_200_000, date: "2026-11-02" })] },
      want: {
        hero: -200_000,
        left: -200_000,
        dailyLimit: 0,
        daysLeft: 16,
        todaySpent: 0,
        todayTotal: 0,
      },
    },
    {
      name: "over budget through today's spending: adding it back does not lift the limit above 0",
      input: {
        entries: [entry({ amount: 900_000, date: "2026-11-02" }), entry({ amount: 161_371 })],
      },
      want: {
        hero: -61_371,
        left: -61_371,
        dailyLimit: 0,
        daysLeft: 16,
        todaySpent: 161_371,
        todayTotal: 161_371,
      },
    },
    {
      name: "last day of the month: everything left (plus today's spending) is today's limit",
      input: {
        at: nov30,
        entries: [entry({ amount: 600_000, date: "2026-11-03" }), entry({ date: "2026-11-30" })],
      },
      want: {
        hero: 390_000,
        left: 390_000,
        dailyLimit: 400_000,
        daysLeft: 0,
        todaySpent: 10_000,
        todayTotal: 10_000,
      },
    },
    {
      name: "a fixed cost due today counts as still due; its entry counts today but not in the chart",
      input: {
        entries: [entry({ amount: 50_000, fixedId: "f-net" }), entry({ amount: 8_000 })],
        fixed: [
          fixed({ id: "f-net", amount: 50_000, nextDate: "2026-11-14", day: 14, paid: true }),
          fixed({ amount: 70_000, nextDate: "2026-11-14", day: 14 }),
        ],
      },
      want: {
        hero: 1_000_000 - 58_000 - 70_000,
        left: 872_000,
        // (872,000 + 8,000) over the 17 days from today: 51,764 → 51,700.
        dailyLimit: 51_700,
        daysLeft: 16,
        todaySpent: 8_000,
        todayTotal: 58_000,
      },
    },
    {
      name: "foreign-currency entries count by their household-currency amount",
      input: {
        household: household({ currency: "USD", monthlyBudget: 3_000 }),
        entries: [
          entry({ amount: 12.5, original: { amount: 16_900, currency: "KRW" } }),
          entry({ amount: 100, date: "2026-11-01", original: { amount: 130, currency: "SGD" } }),
        ],
      },
      want: {
        hero: 2_887.5,
        left: 2_887.5,
        // (2,887.50 + 12.50) over 17 days = 170.588… → 170.58.
        dailyLimit: 170.58,
        daysLeft: 16,
        todaySpent: 12.5,
        todayTotal: 12.5,
      },
    },
  ])("$name", ({ input, want }) => {
    expect(summary(figures(input))).toEqual(want);
  });

  it("lists today's expenses in list order with fixed-cost ones, never incomes or other days", () => {
    const rows = [
      entry({ name: "a" }),
      entry({ name: "income", kind: "income" }),
      entry({ name: "b", fixedId: "f-1" }),
      entry({ name: "yesterday", date: "2026-11-13" }),
      entry({ name: "saving", kind: "saving" }),
    ];
    expect(figures({ entries: rows }).todayEntries.map((e) => e.name)).toEqual(["a", "b"]);
  });

  it("reads the fixed costs: none, all paid, and the next unpaid day", () => {
    expect(figures({}).upcoming).toMatchObject({ day: null, items: [], total: 0, count: 0 });
    const paid = [fixed({ paid: true }), fixed({ paid: true, amount: 20_000 })];
    const allPaid = figures({ fixed: paid });
    expect(allPaid.upcoming).toMatchObject({ day: null, total: 0, count: 2, paidCount: 2 });
    expect(allPaid.fixedTotal).toBe(320_000);
    const weekly = fixed({ frequency: "weekly", nextDate: "2026-11-17", day: 17, amount: 5_000 });
    expect(figures({ fixed: [...paid, weekly] }).upcoming).toMatchObject({ day: 17, total: 5_000 });
  });

  it("counts the unsorted list once it is loaded, else the month's unsorted expenses", () => {
    const month = [entry({ categoryId: null }), entry({ categoryId: null }), entry()];
    expect(figures({ entries: month }).unsorted).toBe(2);
    expect(figures({ entries: month, unsorted: [entry({ categoryId: null })] }).unsorted).toBe(1);
  });

  it("follows a re-expressed demo household in another currency", () => {
    const sample = inCurrency(koreanSample(), "USD");
    const f = computeHomeFigures({
      household: sample.household,
      entries: sample.entries.filter((e) => e.date.startsWith("2026-11")),
      fixed: sample.fixed,
      now: demoNow(),
    });
    expect(f.currency).toBe("USD");
    expect(heroAmount(f)).toBeCloseTo(-237.7, 9);
  });
});

describe("chart geometry", () => {
  it.each([
    [31, 13, [1, 7, 13, 21, 28, 31]],
    [31, 30, [1, 7, 14, 21, 30, 31]],
    [30, 15, [1, 7, 15, 21, 28, 30]],
    [29, 27, [1, 7, 14, 21, 27, 29]],
    [30, 1, [1, 7, 14, 21, 28, 30]],
    [28, 28, [1, 7, 14, 21, 28]],
    [30, 29, [1, 7, 14, 21, 29, 30]],
  ])("a %d-day month on day %d labels %j", (days, today, ticks) => {
    expect(chartTicks(days, today)).toEqual(ticks);
  });

  it.each([
    [1, 30, { start: 1, end: 11 }],
    [30, 30, { start: 20, end: 30 }],
    [14, 30, { start: 9, end: 19 }],
    [6, 31, { start: 1, end: 11 }],
    [29, 31, { start: 21, end: 31 }],
  ])("the narrow flow on day %d of a %d-day month shows %j", (today, days, window) => {
    expect(flowWindow(today, days)).toEqual(window);
  });

  it("draws past and today's bars to the scale of the largest day or the limit, none for the future", () => {
    const f = figures({
      entries: [
        entry({ amount: 40_000, date: "2026-11-01" }),
        entry({ amount: 100, date: "2026-11-02" }),
        entry({ amount: 20_000, date: "2026-11-14" }),
        entry({ amount: 90_000, date: "2026-11-20" }),
      ],
    });
    // Limit (1,000,000 − 150,100 + 20,000) over 17 days = 51,100: larger than any past day.
    expect(f.pace.dailyLimit).toBe(51_100);
    expect([1, 2, 3, 14, 15, 20].map((day) => barHeight(f, day, 150))).toEqual([
      Math.round((40_000 / 90_000) * 150),
      4,
      0,
      Math.round((20_000 / 90_000) * 150),
      null,
      null,
    ]);
    // With nothing larger spent, the limit (960,000 over 17 days = 56,400) is the full height.
    const small = figures({ entries: [entry({ amount: 40_000, date: "2026-11-01" })] });
    expect(small.pace.dailyLimit).toBe(56_400);
    expect(barHeight(small, 1, 150)).toBe(Math.round((40_000 / 56_400) * 150));
  });
});
