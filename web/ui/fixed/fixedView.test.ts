import type { Category, FixedCost } from "@/web/data/records";
import { translate } from "@/web/ui/text/localeStore";
import {
  autoSwitchInput,
  buildFixedView,
  cycleLabel,
  editFixedForm,
  fixedInputOf,
  groupedAmountText,
  isFormValid,
  newFixedForm,
  ownerChoices,
} from "./fixedView";

const ko = (key: string, params?: Record<string, string | number>) => translate(key, "ko", params);

function cost(id: string, day: number, paid: boolean, extra: Partial<FixedCost> = {}): FixedCost {
  return {
    id,
    name: id,
    amount: 1000 * day,
    frequency: "monthly",
    nextDate: `2026-11-${String(day).padStart(2, "0")}`,
    paid,
    day,
    who: "both",
    categoryId: null,
    auto: true,
    original: null,
    ...extra,
  };
}

const category = (id: string, order: number, kind: Category["kind"] = "expense"): Category => ({
  id,
  name: id.toUpperCase(),
  icon: "tag",
  kind,
  budget: null,
  order,
});

describe("buildFixedView", () => {
  it("lists unpaid costs by day, then paid ones latest first, with group totals", () => {
    const view = buildFixedView(
      [cost("a", 25, false), cost("b", 1, true), cost("c", 5, true), cost("d", 3, false)],
      [],
    );
    expect(view.groups.map((g) => [g.key, g.items.map((i) => i.id), g.total])).toEqual([
      ["left", ["d", "a"], 28_000],
      ["paid", ["c", "b"], 6_000],
    ]);
    expect([view.total, view.count]).toEqual([34_000, 4]);
  });

  it("leaves out an empty group and names only categories that still exist", () => {
    const view = buildFixedView(
      [cost("a", 2, true, { categoryId: "c-x" }), cost("b", 9, true, { categoryId: "gone" })],
      [category("c-y", 1), category("c-x", 0), category("c-pay", 0, "income")],
    );
    expect(view.groups.map((g) => g.key)).toEqual(["paid"]);
    expect(view.groups[0]?.items.map((i) => i.categoryName)).toEqual([null, "C-X"]);
    expect(view.categories.map((c) => c.id)).toEqual(["c-x", "c-y"]);
  });
});

describe("edit forms", () => {
  it("starts a new cost on today's day, shared, recorded automatically", () => {
    const form = newFixedForm("KRW", new Date(2026, 9, 31, 12));
    expect(form).toMatchObject({ id: null, day: 31, who: "both", auto: true, currency: "KRW" });
    expect(isFormValid(form)).toBe(false);
  });

  it("opens a cost typed in dollars as typed", () => {
    const form = editFixedForm(
      cost("a", 3, false, { amount: 17_000, original: { amount: 12.5, currency: "USD" } }),
      "KRW",
    );
    expect([form.amount, form.currency]).toEqual(["12.5", "USD"]);
  });

  it.each([
    ["   ", "1000", false],
    ["월세", "0", false],
    ["월세", "", false],
    ["월세", "0.5", true],
  ])("name %j with amount %j is valid: %s", (name, amount, valid) => {
    expect(isFormValid({ ...newFixedForm("KRW", new Date()), name, amount })).toBe(valid);
  });

  it("saves the trimmed name and the amount as a number, without an id for a new cost", () => {
    const form = {
      ...newFixedForm("USD", new Date(2026, 10, 14)),
      name: " 넷플릭스 ",
      amount: "17.5",
    };
    expect(fixedInputOf(form)).toEqual({
      name: "넷플릭스",
      amount: 17.5,
      currency: "USD",
      frequency: "monthly",
      day: 14,
      who: "both",
      categoryId: null,
      auto: true,
    });
  });

  it("flips automatic recording with the amount as it was typed", () => {
    const foreign = cost("a", 3, false, {
      amount: 17_000,
      original: { amount: 12.5, currency: "USD" },
    });
    expect(autoSwitchInput(foreign, false)).toMatchObject({
      amount: 12.5,
      currency: "USD",
      auto: false,
    });
    const plain = autoSwitchInput(cost("b", 3, false), false);
    expect(plain).toMatchObject({ id: "b", amount: 3000, auto: false });
    expect("currency" in plain).toBe(false);
  });
});

describe("labels and choices", () => {
  it.each([
    [{ frequency: "monthly", day: 25, nextDate: "2026-11-25" }, "매달 25일"],
    [{ frequency: "weekly", day: 3, nextDate: "2026-03-18" }, "매주 · 3월 18일"],
    [{ frequency: "yearly", day: 3, nextDate: null }, "매년"],
    [{ frequency: "daily", day: 3, nextDate: "2026-11-15" }, "매일 · 11월 15일"],
  ])("%j reads %s", (schedule, label) => {
    expect(cycleLabel(schedule, ko)).toBe(label);
  });

  it("offers the partner only when there is one or the cost is already theirs", () => {
    expect(ownerChoices(false, "both")).toEqual(["both", "me"]);
    expect(ownerChoices(false, "partner")).toEqual(["both", "me", "partner"]);
    expect(ownerChoices(true, "me")).toEqual(["both", "me", "partner"]);
  });

  it.each([
    ["1234.5", "1,234.5"],
    ["12.", "12."],
    ["1000000", "1,000,000"],
    ["", ""],
  ])("shows %j as %j", (text, shown) => {
    expect(groupedAmountText(text)).toBe(shown);
  });
});
