import { type ParseContext, parseLine } from "./parseLine";
import {
  brokenLimit,
  cutFraction,
  editedFields,
  effectiveValues,
  frequentItems,
  type HistoryEntry,
  objectParticle,
  wideEditStart,
} from "./quickAddRules";

const categories = [
  { id: "c-food", name: "식비", kind: "expense" as const, order: 0 },
  { id: "c-pay", name: "월급", kind: "income" as const, order: 0 },
];

const entry = (id: string, fields: Partial<HistoryEntry>): HistoryEntry => ({
  id,
  kind: "income",
  name: "월급",
  amount: 1000,
  original: null,
  categoryId: null,
  who: "me",
  date: "2026-03-01",
  ...fields,
});

describe("objectParticle", () => {
  it.each([
    ["12,000원", "을"],
    ["$12.50", "을"],
    ["$12.52", "를"],
    ["¥1,004", "를"],
    ["¥1,005", "를"],
    ["¥1,009", "를"],
    ["¥1,003", "을"],
    ["S$1,000.00", "을"],
    ["커피", "를"],
    ["점심", "을"],
  ])("%s takes %s", (text, particle) => {
    expect(objectParticle(text)).toBe(particle);
  });
});

describe("cutFraction", () => {
  it.each([
    ["12.345", 0, "12"],
    ["12.", 0, "12"],
    ["12.345", 2, "12.34"],
    ["12.", 2, "12."],
    ["12", 0, "12"],
  ])("%s to %i decimals is %s", (text, decimals, cut) => {
    expect(cutFraction(text, decimals)).toBe(cut);
  });
});

describe("frequentItems", () => {
  it("ranks income names by count, then by their newest entry, skipping unconfirmed and nameless ones", () => {
    const history = [
      entry("e-9", { name: "보너스", amount: 50 }),
      entry("temp-1", { name: "용돈", amount: 10 }),
      entry("temp-2", { name: "용돈", amount: 10 }),
      entry("e-8", {
        name: " 월급 ",
        amount: 3000,
        categoryId: "c-pay",
        original: { amount: 2.5, currency: "USD" },
      }),
      entry("e-7", { name: "용돈", amount: 20 }),
      entry("e-6", { name: "  ", amount: 20 }),
      entry("e-5", { name: "월급", amount: 2900 }),
      entry("e-4", { name: "적금", kind: "saving", amount: 70 }),
    ];
    expect(frequentItems("income", [], history, categories)).toEqual([
      {
        name: "월급",
        amount: 3000,
        original: { amount: 2.5, currency: "USD" },
        categoryId: "c-pay",
        who: "me",
      },
      { name: "보너스", amount: 50, original: null, categoryId: null, who: "me" },
      { name: "용돈", amount: 20, original: null, categoryId: null, who: "me" },
    ]);
  });

  it("offers at most eight income names", () => {
    const history = Array.from({ length: 10 }, (_, i) => entry(`e-${i}`, { name: `n${i}` }));
    expect(frequentItems("income", [], history, categories).map((item) => item.name)).toEqual([
      "n0",
      "n1",
      "n2",
      "n3",
      "n4",
      "n5",
      "n6",
      "n7",
    ]);
  });

  it("keeps expense presets that fit and lends them the newest expense's foreign amount", () => {
    const presets = [
      { name: "점심", amount: 12000, original: null, categoryId: "c-food", who: "both" as const },
      { name: "월급", amount: 1, original: null, categoryId: "c-pay", who: "me" as const },
      { name: "커피", amount: 4500, original: null, categoryId: null, who: "me" as const },
    ];
    const history = [
      entry("e-2", { kind: "expense", name: "점심", original: { amount: 9, currency: "USD" } }),
      entry("e-1", { kind: "expense", name: "점심", original: { amount: 8, currency: "USD" } }),
    ];
    expect(frequentItems("expense", presets, history, categories)).toEqual([
      { ...presets[0], original: { amount: 9, currency: "USD" } },
      presets[2],
    ]);
  });
});

describe("the wide form's values", () => {
  const context: ParseContext = {
    today: "2026-03-10",
    decimals: 0,
    partnerName: null,
    categories: [],
    hints: [],
  };
  const parse = (line: string, currency: string) =>
    parseLine(line, { ...context, decimals: currency === "USD" ? 2 : 0 });

  it("take each override over the parse, a null category override included", () => {
    const parsed = { ...parse("어제 점심 12000 나", "KRW"), categoryId: "c-food", suggested: true };
    const defaults = { currency: "KRW", today: "2026-03-10" };
    expect(effectiveValues("expense", parsed, {}, defaults)).toEqual({
      kind: "expense",
      amount: 12000,
      currency: "KRW",
      categoryId: "c-food",
      who: "me",
      date: "2026-03-09",
      name: "점심",
    });
    expect(
      effectiveValues(
        "expense",
        parsed,
        { categoryId: null, amount: 5, currency: "USD" },
        defaults,
      ),
    ).toMatchObject({ categoryId: null, amount: 5, currency: "USD" });
    expect(effectiveValues("income", parse("", "KRW"), {}, defaults)).toMatchObject({
      amount: 0,
      who: "both",
      date: "2026-03-10",
      name: "",
    });
  });

  it.each([
    ["a plain entry needs no amount or name override", "점심", 12000, "KRW", {}],
    ["a foreign amount keeps its own currency and decimals", "Lunch", 12.5, "USD", {}],
    ["a name ending in a number keeps both", "점심 2", 12000, "KRW", {}],
    ["a name that reads as a day word is kept", "어제", 3000, "KRW", { name: "어제" }],
    ["a name that is only a number reads back as the name", "7000", 3000, "KRW", {}],
    [
      "an amount finer than the currency is kept as it is",
      "Taxi",
      12.345,
      "USD",
      { amount: 12.345 },
    ],
  ])("editing: %s", (_, name, amount, currency, extra) => {
    const start = wideEditStart(
      entry("e-1", { kind: "expense", name, categoryId: "c-food", date: "2026-03-02" }),
      { amount, currency },
      parse,
    );
    expect(start.line).toBe(`${name} ${amount}`);
    expect(start.overrides).toEqual({
      categoryId: "c-food",
      who: "me",
      date: "2026-03-02",
      currency,
      ...extra,
    });
    const values = effectiveValues("expense", parse(start.line, currency), start.overrides, {
      currency: "KRW",
      today: "2026-03-10",
    });
    expect(values).toMatchObject({ name, amount, currency });
  });
});

describe("editedFields", () => {
  const start = entry("e-1", {
    kind: "expense",
    name: "점심",
    amount: 16000,
    original: { amount: 12.5, currency: "USD" },
    categoryId: "c-food",
    who: "both",
    date: "2026-03-08",
  });
  const same = {
    kind: "expense" as const,
    name: "점심",
    amount: 12.5,
    currency: "USD",
    categoryId: "c-food",
    who: "both" as const,
    date: "2026-03-08",
  };

  it.each([
    ["nothing", {}, {}],
    ["the owner", { who: "me" as const }, { who: "me" }],
    ["the category to none", { categoryId: null }, { categoryId: null }],
    [
      "the name and the date",
      { name: "저녁", date: "2026-03-09" },
      { name: "저녁", date: "2026-03-09" },
    ],
    ["the amount", { amount: 13 }, { amount: 13, currency: "USD" }],
    ["the currency alone", { currency: "KRW" }, { amount: 12.5, currency: "KRW" }],
  ])("changing %s sends only that", (_what, change, sent) => {
    expect(editedFields(start, { ...same, ...change }, "KRW")).toEqual(sent);
  });
});

describe("brokenLimit", () => {
  it.each([
    ["가".repeat(100), 9_999_999_999, null],
    [` ${"가".repeat(100)} `, 1, null],
    ["😀".repeat(100), 1, null],
    ["가".repeat(101), 1, "name"],
    ["점심", 9_999_999_999.99, null],
    ["점심", 10_000_000_000, "amount"],
    ["점심", 1e19, "amount"],
  ])("%s with %d breaks %s", (name, amount, broken) => {
    expect(brokenLimit({ name, amount })).toBe(broken);
  });
});
