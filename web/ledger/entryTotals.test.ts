import {
  categoryTotals,
  dailySpending,
  fixedSpent,
  indexById,
  isUnsorted,
  monthTotals,
  signedAmount,
  sumAmounts,
  whoSplit,
} from "./entryTotals";
import { entry } from "./testRecords";

describe("monthTotals", () => {
  it("adds each kind and counts unsorted expenses", () => {
    const totals = monthTotals([
      entry({ amount: 12_000 }),
      entry({ amount: 8_000, categoryId: null }),
      entry({ kind: "income", amount: 3_000_000, categoryId: null }),
      entry({ kind: "saving", amount: 500_000 }),
    ]);
    expect(totals).toEqual({
      spent: 20_000,
      spentCount: 2,
      income: 3_000_000,
      incomeCount: 1,
      saving: 500_000,
      unsorted: 1,
    });
  });

  it("is all zeros for no entries", () => {
    expect(monthTotals([])).toEqual({
      spent: 0,
      spentCount: 0,
      income: 0,
      incomeCount: 0,
      saving: 0,
      unsorted: 0,
    });
  });
});

describe("single entries", () => {
  it.each([
    ["expense", "food", false, -10_000],
    ["expense", null, true, -10_000],
    ["income", null, false, 10_000],
    ["saving", null, false, -10_000],
  ] as const)(
    "%s with category %s: unsorted %s, signed %i",
    (kind, categoryId, unsorted, signed) => {
      const e = entry({ kind, categoryId });
      expect(isUnsorted(e)).toBe(unsorted);
      expect(signedAmount(e)).toBe(signed);
    },
  );

  it("indexes by id with the later duplicate winning", () => {
    const first = entry({ id: "a", amount: 1 });
    const second = entry({ id: "a", amount: 2 });
    expect(indexById([first, entry({ id: "b" }), second]).get("a")).toBe(second);
  });

  it("sums in list order from 0", () => {
    expect(sumAmounts([])).toBe(0);
    expect(sumAmounts([{ amount: 0.1 }, { amount: 0.2 }])).toBe(0.1 + 0.2);
  });
});

describe("breakdowns", () => {
  const month = [
    entry({ date: "2026-03-01", amount: 5_000, who: "me", categoryId: "cafe" }),
    entry({ date: "2026-03-01", amount: 7_000, who: "partner", categoryId: null }),
    entry({ date: "2026-03-31", amount: 3_000, who: "both", categoryId: "food" }),
    entry({ date: "2026-03-15", amount: 60_000, fixedId: "rent", categoryId: "cafe" }),
    entry({ date: "2026-03-15", kind: "income", amount: 1_000_000, categoryId: null }),
    entry({ date: "2026-03-20", kind: "saving", amount: 200_000 }),
  ];

  it("puts day-to-day expenses on their day, leaving out fixed costs, income and saving", () => {
    const perDay = dailySpending(month, "2026-03");
    expect(perDay).toHaveLength(31);
    expect(perDay[0]).toBe(12_000);
    expect(perDay[30]).toBe(3_000);
    expect(perDay[14]).toBe(0);
    expect(perDay[19]).toBe(0);
    expect(dailySpending([], "2026-02")).toEqual(new Array(28).fill(0));
  });

  it("splits expenses by owner", () => {
    expect(whoSplit(month)).toEqual({ me: 5_000, partner: 7_000, both: 63_000 });
  });

  it("totals expenses by category in first-met order with unsorted under ''", () => {
    expect([...categoryTotals(month)]).toEqual([
      ["cafe", 65_000],
      ["", 7_000],
      ["food", 3_000],
    ]);
    expect(categoryTotals([]).size).toBe(0);
  });

  it("sums only expenses that fixed costs recorded", () => {
    expect(fixedSpent(month)).toBe(60_000);
  });
});
