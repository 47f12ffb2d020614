import type { Category, Entry } from "./ledgerRecords";
import {
  buildMonthView,
  buildSearchView,
  buildSortView,
  bulkCategoryKind,
  dayLabel,
  keepSelected,
  type LedgerFilter,
  matchesQuery,
  monthChoices,
  NO_FILTER,
  toRow,
  UNSORTED,
  whoFilterChoices,
} from "./ledgerView";

function category(id: string, name: string, kind: Category["kind"], order: number): Category {
  return { id, name, icon: "food", kind, budget: null, order };
}

const FOOD = category("food", "식비", "expense", 1);
const CAFE = category("cafe", "카페/간식", "expense", 0);
const PAY = category("pay", "급여", "income", 0);
const CATEGORIES = [PAY, FOOD, CAFE];

function entry(id: string, fields: Partial<Entry>): Entry {
  return {
    id,
    kind: "expense",
    amount: 10_000,
    categoryId: "food",
    who: "me",
    date: "2026-03-10",
    fixedId: null,
    name: id,
    memo: "",
    recordedBy: "m1",
    time: null,
    original: null,
    ...fields,
  };
}

const MONTH = [
  entry("lunch", { amount: 12_000, date: "2026-03-09", memo: "팀 점심" }),
  entry("latte", { amount: 5_500, categoryId: "cafe", who: "partner", date: "2026-03-11" }),
  entry("mystery", { amount: 1_200, categoryId: null, who: "both", date: "2026-03-09" }),
  entry("salary", { kind: "income", amount: 3_000_000, categoryId: null, date: "2026-03-11" }),
  entry("deposit", { kind: "saving", amount: 200_000, categoryId: null, date: "2026-03-01" }),
];

const ids = (filter: Partial<LedgerFilter>) =>
  buildMonthView(MONTH, CATEGORIES, { ...NO_FILTER, ...filter }).rows.map((row) => row.entry.id);

describe("month ledger filter", () => {
  it.each<[string, Partial<LedgerFilter>, string[]]>([
    [
      "no filter: newest day first, a day's rows in source order",
      {},
      ["latte", "salary", "lunch", "mystery", "deposit"],
    ],
    ["owner", { who: "partner" }, ["latte"]],
    ["category", { categoryId: "cafe" }, ["latte"]],
    [
      "unsorted keeps expenses without category only, never income",
      { categoryId: UNSORTED },
      ["mystery"],
    ],
    ["kind", { kind: "income" }, ["salary"]],
    ["kind and owner together", { kind: "expense", who: "me" }, ["lunch"]],
    ["query in name, case-blind", { query: "  LATTE " }, ["latte"]],
    ["query in memo", { query: "점심" }, ["lunch"]],
    ["query in category's stored name", { query: "카페" }, ["latte"]],
    ["amount with commas and 원", { query: "12,000원" }, ["lunch"]],
    ["amount digits inside a longer amount", { query: "200" }, ["lunch", "mystery", "deposit"]],
    ["a query matching nothing", { query: "없음" }, []],
  ])("%s", (_, filter, expected) => {
    expect(ids(filter)).toEqual(expected);
  });

  it("groups into days with signed totals and keeps the month's figures unfiltered", () => {
    const view = buildMonthView(MONTH, CATEGORIES, { ...NO_FILTER, who: "me" }, 7);
    expect(view.days.map((day) => [day.date, day.total])).toEqual([
      ["2026-03-11", 3_000_000],
      ["2026-03-09", -12_000],
      ["2026-03-01", -200_000],
    ]);
    expect(view.totals.spentCount).toBe(3);
    expect(view.unsorted).toBe(7);
    expect(view.byId.size).toBe(5);
    expect(view.categories.map((c) => c.id)).toEqual(["cafe", "food", "pay"]);
    expect(buildMonthView([], CATEGORIES, NO_FILTER).monthEmpty).toBe(true);
  });

  it("gives rows their icon: unsorted, category, then the kind's own", () => {
    const index = new Map(CATEGORIES.map((c) => [c.id, c]));
    const icons = MONTH.map((e) => toRow(e, index).icon);
    expect(icons).toEqual(["food", "food", "q", "down", "bag2"]);
    expect(toRow(entry("gone", { categoryId: "deleted" }), index).category).toBeNull();
  });

  it("matches a number query only as a plain number", () => {
    const row = toRow(entry("x", { amount: 1_200.5, name: "x" }), new Map());
    expect(matchesQuery(row, "1200.5")).toBe(true);
    expect(matchesQuery(row, "1.2.0")).toBe(false);
    expect(matchesQuery(row, "$ 1,200")).toBe(true);
  });
});

describe("search across months", () => {
  it("keeps the chosen owner's rows and totals them", () => {
    const view = buildSearchView(MONTH, CATEGORIES, "me");
    expect(view.rows.map((row) => row.entry.id)).toEqual(["lunch", "salary", "deposit"]);
    expect(view.filteredTotal).toBe(-12_000 + 3_000_000 - 200_000);
    expect(view.filteredCount).toBe(3);
    expect(view.byId.size).toBe(5);
  });
});

describe("selection and bulk changes", () => {
  const index = new Map(CATEGORIES.map((c) => [c.id, c]));
  const rows = (...names: string[]) =>
    names.map((name) => toRow(MONTH.find((e) => e.id === name) as Entry, index));

  it.each<[string[], string]>([
    [["lunch", "latte"], "expense"],
    [["salary"], "income"],
    [["lunch", "salary"], "expense"],
    [["salary", "deposit"], "expense"],
  ])("offers categories of %j as %s", (names, kind) => {
    expect(bulkCategoryKind(rows(...names))).toBe(kind);
  });

  it("drops deleted ids from the selection and keeps filtered-out ones", () => {
    const view = buildMonthView(MONTH, CATEGORIES, { ...NO_FILTER, who: "partner" });
    expect([...keepSelected(new Set(["lunch", "gone", "latte"]), view.byId)]).toEqual([
      "lunch",
      "latte",
    ]);
  });

  it("offers only 나 without a partner", () => {
    expect(whoFilterChoices(false)).toEqual([null, "me"]);
    expect(whoFilterChoices(true)).toEqual([null, "me", "partner", "both"]);
  });
});

describe("labels", () => {
  const t = (key: string, params: Record<string, string | number> = {}) =>
    key.replace(/\{(\w+)\}/g, (_, name) => String(params[name]));

  it.each([
    ["2026-03-12", false, "오늘"],
    ["2026-03-12", true, "3월 12일 목요일 · 오늘"],
    ["2026-03-11", true, "3월 11일 수요일"],
    ["2026-03-11", false, "3월 11일"],
  ])("day %s (long %s) reads %s", (date, long, expected) => {
    expect(dayLabel(date, long, "2026-03-12", t, "ko-KR")).toBe(expected);
  });

  it("lists twelve months newest first across a year boundary", () => {
    const months = monthChoices("2026-02");
    expect(months).toHaveLength(12);
    expect([months[0], months[1], months[2], months[11]]).toEqual([
      "2026-02",
      "2026-01",
      "2025-12",
      "2025-03",
    ]);
  });
});

describe("sorting inbox items", () => {
  it("puts known suggestions first, drops unknown ids, orders newest first", () => {
    const unsorted = [
      entry("old", {
        categoryId: null,
        date: "2026-03-01",
        suggestedCategoryIds: ["gone", "food"],
      }),
      entry("new", { categoryId: null, date: "2026-03-05" }),
      entry("same-day", { categoryId: null, date: "2026-03-05" }),
      entry("sorted-meanwhile", { categoryId: "food", date: "2026-03-06" }),
    ];
    const view = buildSortView(unsorted, CATEGORIES);
    expect(view.items.map((item) => item.entry.id)).toEqual(["new", "same-day", "old"]);
    const old = view.items[2];
    expect(old?.choices.map((c) => c.id)).toEqual(["food", "cafe"]);
    expect(old?.suggested).toBe("food");
    expect(view.items[0]?.choices.map((c) => c.id)).toEqual(["cafe", "food"]);
    expect(view.items[0]?.suggested).toBe("cafe");
    expect(view.categories.map((c) => c.id)).toEqual(["cafe", "food"]);
  });

  it("has no suggestion without expense categories", () => {
    const view = buildSortView([entry("x", { categoryId: null })], [PAY]);
    expect(view.items[0]?.choices).toEqual([]);
    expect(view.items[0]?.suggested).toBeNull();
  });
});
