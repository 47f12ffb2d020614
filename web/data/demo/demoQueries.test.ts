import type { Entry } from "../records";
import { categoriesInOrder, SEARCH_LIMIT, searchEntries, unsortedEntries } from "./demoQueries";
import { koreanSample } from "./sampleHousehold";

let serial = 0;
function expense(fields: Partial<Entry>): Entry {
  serial += 1;
  return {
    id: `x-${serial}`,
    kind: "expense",
    name: `항목 ${serial}`,
    memo: "",
    amount: 1000,
    categoryId: null,
    who: "both",
    recordedBy: "u-me",
    date: "2026-11-10",
    time: null,
    fixedId: null,
    original: null,
    ...fields,
  };
}

describe("unsortedEntries", () => {
  it("keeps only expenses without a category, newest date first, then latest time, untimed last", () => {
    const entries = [
      expense({ id: "early", time: "08:00" }),
      expense({ id: "untimed" }),
      expense({ id: "older", date: "2026-11-02", time: "23:59" }),
      expense({ id: "late", time: "21:30" }),
      expense({ id: "newer", date: "2026-11-12" }),
      expense({ id: "sorted", categoryId: "c-food", date: "2026-11-13" }),
      expense({ id: "income", kind: "income", date: "2026-11-13" }),
    ];
    expect(unsortedEntries(entries).map((e) => e.id)).toEqual([
      "newer",
      "late",
      "early",
      "untimed",
      "older",
    ]);
  });
});

describe("searchEntries", () => {
  const entries = [
    expense({ id: "memo", name: "GS25", memo: "Late SNACK", date: "2026-11-01" }),
    expense({ id: "name", name: "Snack bar", date: "2026-11-05", categoryId: "c-food" }),
    expense({ id: "other", name: "택시", date: "2026-11-09" }),
  ];

  it.each([
    ["  snack ", ["name", "memo"]],
    ["SNACK", ["name", "memo"]],
    ["택시", ["other"]],
    ["없는 말", []],
    ["   ", []],
    ["", []],
  ])("finds %j in names and memos, newest first", (text, ids) => {
    expect(searchEntries(entries, text).map((e) => e.id)).toEqual(ids);
  });

  it("stops at the limit, keeping the newest", () => {
    const many = Array.from({ length: SEARCH_LIMIT + 5 }, (_, i) =>
      expense({ name: "커피", date: `2026-11-${String((i % 28) + 1).padStart(2, "0")}` }),
    );
    const found = searchEntries(many, "커피");
    expect(found).toHaveLength(SEARCH_LIMIT);
    expect(found[0]?.date).toBe("2026-11-28");
  });

  it("searches the sample by everyday names and memos", () => {
    const { entries: sample } = koreanSample();
    expect(searchEntries(sample, "장보기").map((e) => e.id)).toEqual(["e-1", "e-21", "e-41"]);
  });
});

describe("categoriesInOrder", () => {
  it("orders by position, categories of equal position keeping their stored order", () => {
    const ordered = categoriesInOrder(koreanSample().categories);
    expect(ordered.slice(0, 4).map((c) => c.id)).toEqual(["c-food", "c-pay", "c-save", "c-cafe"]);
    expect(ordered.map((c) => c.order)).toEqual(ordered.map((c) => c.order).sort((a, b) => a - b));
  });
});
