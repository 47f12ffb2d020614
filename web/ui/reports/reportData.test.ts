import { category, entry, fixedCost } from "@/web/data/live/testing/householdFixtures";
import type { Entry, Household } from "@/web/data/records";
import { monthFromQuery } from "./monthQuery";
import {
  ownerPercents,
  paceLine,
  type ReportSources,
  reportData,
  reportMonthChoices,
} from "./reportData";

/** 10 March 2026, 14:00 local time: the current month is 2026-03. */
const NOW = new Date(2026, 2, 10, 14, 0);

function household(fields: Partial<Household> = {}): Household {
  return {
    id: "h",
    name: "우리집",
    currency: "KRW",
    inviteCode: "KONG2026",
    createdAt: "2026-01-05",
    monthlyBudget: 1_000_000,
    savingGoal: 500_000,
    members: [
      { id: "me", name: "나", isMe: true, joinedAt: "2026-01-05" },
      { id: "p", name: "짝꿍", isMe: false, joinedAt: "2026-01-06" },
    ],
    ...fields,
  };
}

const CATEGORIES = [
  category("cafe", 1, { budget: 100_000 }),
  category("food", 0, { budget: 200_000 }),
  category("shop", 2, { budget: 0 }),
  category("gift", 3),
  category("pay", 0, { kind: "income" }),
];

function sources(fields: Partial<ReportSources> = {}): ReportSources {
  return {
    month: "2026-03",
    now: NOW,
    household: household(),
    categories: CATEGORIES,
    entries: [],
    previous: [],
    fixed: [],
    ...fields,
  };
}

const expense = (id: string, amount: number, fields: Partial<Entry> = {}) =>
  entry(id, "2026-03-05", { amount, ...fields });

describe("reportData", () => {
  it.each([
    {
      name: "no budget: no used share, no pace comparison",
      given: sources({
        household: household({ monthlyBudget: null }),
        entries: [expense("a", 400_000)],
      }),
      expected: { budget: null, usedPercent: null, fixedPace: null, spent: 400_000 },
    },
    {
      name: "budget 1,000,000 and 400,000 spent, fixed costs due and today's spending",
      given: sources({
        entries: [
          expense("a", 380_000),
          entry("t", "2026-03-10", { amount: 20_000 }),
          entry("s", "2026-03-01", { kind: "saving", amount: 300_000, categoryId: null }),
        ],
        fixed: [fixedCost("rent", { amount: 150_000, nextDate: "2026-03-25" })],
      }),
      expected: {
        isCurrent: true,
        usedPercent: 40,
        // 1,000,000 − 400,000 − 150,000 + 20,000 over 22 days, down to 100 won.
        fixedPace: { fixed: 150_000, allowed: 21_300, used: 20_000 },
        saving: 300_000,
        savingGoal: 500_000,
      },
    },
    {
      name: "a past month ignores fixed costs still due and compares the whole month",
      given: sources({
        month: "2026-02",
        entries: [
          entry("f", "2026-02-01", { amount: 300_000, fixedId: "rent" }),
          entry("g", "2026-02-10", { amount: 600_000 }),
        ],
        fixed: [fixedCost("rent", { amount: 999_000, nextDate: "2026-03-25" })],
      }),
      expected: {
        isCurrent: false,
        usedPercent: 90,
        fixedPace: { fixed: 300_000, allowed: 700_000, used: 600_000 },
      },
    },
    {
      name: "over budget in a past month",
      given: sources({
        month: "2026-02",
        entries: [entry("g", "2026-02-10", { amount: 1_100_000 })],
      }),
      expected: { usedPercent: 110, fixedPace: { fixed: 0, allowed: 1_000_000, used: 1_100_000 } },
    },
    {
      name: "the previous month not loaded yet leaves last month's saving unknown",
      given: sources({ entries: [expense("a", 1)], previous: undefined }),
      expected: { lastSaving: null },
    },
    {
      name: "the previous month's saving once loaded",
      given: sources({
        previous: [entry("s", "2026-02-01", { kind: "saving", amount: 250_000 })],
      }),
      expected: { lastSaving: 250_000, empty: true },
    },
  ])("$name", ({ given, expected }) => {
    expect(reportData(given)).toMatchObject(expected);
  });

  it("lists categories by order: over budget, budget 0 as none, unsorted spending on one scale", () => {
    const data = reportData(
      sources({
        entries: [
          expense("c", 130_000, { categoryId: "cafe" }),
          expense("s", 50_000, { categoryId: "shop" }),
          expense("u1", 140_000, { categoryId: null }),
          expense("u2", 20_000, { categoryId: null }),
          entry("i", "2026-03-02", { kind: "income", amount: 3_000_000, categoryId: null }),
        ],
      }),
    );
    expect(data.categories).toEqual([
      // A budget and no spending still shows.
      {
        id: "food",
        name: "food",
        icon: "tag",
        spent: 0,
        budget: 200_000,
        ratio: 0,
        over: 0,
        share: 0,
      },
      {
        id: "cafe",
        name: "cafe",
        icon: "tag",
        spent: 130_000,
        budget: 100_000,
        ratio: 1.3,
        over: 30_000,
        share: 130_000 / 160_000,
      },
      // Budget 0 with spending: no budget, drawn on the largest budget's scale.
      {
        id: "shop",
        name: "shop",
        icon: "tag",
        spent: 50_000,
        budget: null,
        ratio: 0.25,
        over: 0,
        share: 50_000 / 160_000,
      },
    ]);
    // "gift" (no budget, no spending) and the income category are left out.
    expect(data.unsorted).toEqual({ count: 2, amount: 160_000, share: 1 });
    expect(data.income).toBe(3_000_000);
    expect(data.incomes.map((e) => e.id)).toEqual(["i"]);
  });

  it("scales categories without any budget by the largest spending, at least 1", () => {
    const noBudgets = CATEGORIES.map((c) => ({ ...c, budget: null }));
    const data = reportData(
      sources({
        categories: noBudgets,
        entries: [expense("a", 40_000, { categoryId: "gift" }), expense("b", 10_000)],
      }),
    );
    expect(data.categories.map((c) => [c.id, c.ratio, c.share])).toEqual([
      ["food", 0.25, 0.25],
      ["gift", 1, 1],
    ]);
    expect(data.unsorted).toBeNull();
    expect(reportData(sources({ categories: noBudgets })).categories).toEqual([]);
  });

  it.each([
    {
      name: "two members list every owner, shared first",
      members: 2,
      entries: [expense("a", 50_000, { who: "me" }), expense("b", 150_000, { who: "partner" })],
      expected: [
        { who: "both", amount: 0, percent: 0 },
        { who: "me", amount: 50_000, percent: 25 },
        { who: "partner", amount: 150_000, percent: 75 },
      ],
    },
    {
      name: "one member lists only me",
      members: 1,
      entries: [expense("a", 50_000, { who: "me" })],
      expected: [{ who: "me", amount: 50_000, percent: 100 }],
    },
    {
      name: "one member with shared and partner spending lists those too",
      members: 1,
      entries: [
        expense("a", 1, { who: "me" }),
        expense("b", 1, { who: "both" }),
        expense("c", 1, { who: "partner" }),
      ],
      expected: [
        { who: "both", amount: 1, percent: 34 },
        { who: "me", amount: 1, percent: 33 },
        { who: "partner", amount: 1, percent: 33 },
      ],
    },
  ])("owners: $name", ({ members, entries, expected }) => {
    const base = household();
    const data = reportData(
      sources({ household: { ...base, members: base.members.slice(0, members) }, entries }),
    );
    expect(data.who).toEqual(expected);
  });
});

describe("ownerPercents", () => {
  it.each([
    { amounts: [1, 1, 1], percents: [34, 33, 33] },
    { amounts: [50_000, 150_000], percents: [25, 75] },
    { amounts: [0, 0, 0], percents: [0, 0, 0] },
    // 14.5, 28.5, 57 → 14, 28, 57; the missing point goes to the first tie.
    { amounts: [14.5, 28.5, 57], percents: [15, 28, 57] },
    { amounts: [1, 2, 3], percents: [17, 33, 50] },
  ])("$amounts gives $percents", ({ amounts, percents }) => {
    expect(ownerPercents(amounts)).toEqual(percents);
  });
});

describe("paceLine", () => {
  it.each([
    {
      name: "today over the daily limit",
      pace: { fixed: 0, allowed: 21_300, used: 30_000 },
      current: true,
      expected: { over: true, label: "오늘 넘은 돈", amount: 8_700, fill: 1 },
    },
    {
      name: "a past month with money left",
      pace: { fixed: 0, allowed: 700_000, used: 600_000 },
      current: false,
      expected: { over: false, label: "이번 달 남은 돈", amount: 100_000, fill: 6 / 7 },
    },
    {
      name: "a past month over",
      pace: { fixed: 0, allowed: 0, used: 5 },
      current: false,
      expected: { over: true, label: "이번 달 넘은 돈", amount: 5, fill: 1 },
    },
    {
      name: "nothing allowed, nothing used today",
      pace: { fixed: 0, allowed: 0, used: 0 },
      current: true,
      expected: { over: false, label: "오늘 쓸 수 있는 돈", amount: 0, fill: 0 },
    },
  ])("$name", ({ pace, current, expected }) => {
    expect(paceLine(pace, current)).toEqual(expected);
  });
});

describe("month choice", () => {
  it("lists 12 months back, or down to an older shown month", () => {
    expect(reportMonthChoices("2026-03", "2026-03")).toHaveLength(12);
    const longer = reportMonthChoices("2026-03", "2025-01");
    expect(longer).toHaveLength(15);
    expect([longer[0], longer.at(-1)]).toEqual(["2026-03", "2025-01"]);
  });

  it.each([
    ["?month=2025-12", "2025-12"],
    ["?month=2026-04", "2026-03"],
    ["?month=2026-13", "2026-03"],
    ["?month=../x", "2026-03"],
    ["", "2026-03"],
  ])("%s opens %s", (search, month) => {
    expect(monthFromQuery(search, "2026-03")).toBe(month);
  });
});
