import type { Category, Entry, Household } from "@/web/data/records";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { translate } from "@/web/ui/text/localeStore";
import {
  allocationFill,
  allocationLabel,
  barLabel,
  buildCategoryView,
  displayOrder,
  dragIndex,
  isOver,
  moveTo,
} from "./categoryView";

const ko = (key: string, params?: Record<string, string | number>) => translate(key, "ko", params);
const won = (amount: number) => formatMoney(amount, "KRW");

const household = (monthlyBudget: number | null): Household => ({
  id: "h",
  name: "우리집",
  currency: "KRW",
  inviteCode: "ABCDEFGH",
  createdAt: "2026-04-05",
  monthlyBudget,
  savingGoal: null,
  members: [],
});

const category = (
  id: string,
  budget: number | null,
  order = 0,
  kind: Category["kind"] = "expense",
): Category => ({
  id,
  name: id,
  icon: "tag",
  kind,
  budget,
  order,
});

let serial = 0;
const spend = (
  categoryId: string | null,
  amount: number,
  kind: Entry["kind"] = "expense",
): Entry => {
  serial += 1;
  return {
    id: `e-${serial}`,
    kind,
    amount,
    categoryId,
    who: "both",
    date: "2026-11-03",
    fixedId: null,
    name: "x",
    memo: "",
    recordedBy: "u",
    time: null,
    original: null,
  };
};

describe("buildCategoryView", () => {
  it("orders the expense rows and measures spending against each budget", () => {
    const view = buildCategoryView(
      household(null),
      [
        category("식비", 100_000, 1),
        category("zero", 0, 0),
        category("none", null, 2),
        category("월급", null, 0, "income"),
      ],
      [spend("식비", 120_000), spend("zero", 1), spend("식비", 5, "income"), spend(null, 9)],
    );
    expect(view.rows.map((row) => [row.category.id, row.spent, row.left, row.used])).toEqual([
      ["zero", 1, -1, 2],
      ["식비", 120_000, -20_000, 1.2],
      ["none", 0, null, null],
    ]);
    expect(view.rows.map(isOver)).toEqual([true, true, false]);
    const food = view.rows[1];
    expect(food && barLabel(food, "식비", won, ko)).toBe("식비 예산의 120% 씀");
    const zero = view.rows[0];
    expect(zero && barLabel(zero, "zero", won, ko)).toBe("zero 예산의 200% 씀");
    const none = view.rows[2];
    expect(none && barLabel(none, "none", won, ko)).toBe("none 예산 없음, 0원 씀");
  });

  it("reads a zero budget with nothing spent as an empty bar", () => {
    const [row] = buildCategoryView(household(null), [category("a", 0)], []).rows;
    expect(row && [row.used, isOver(row), barLabel(row, "a", won, ko)]).toEqual([
      0,
      false,
      "a 예산의 0% 씀",
    ]);
  });

  it.each([
    [
      "more assigned than the monthly budget",
      2_000_000,
      [1_500_000, 600_000, null],
      { allocated: 2_100_000, unallocated: -100_000, fill: 1 },
      "카테고리에 나눈 돈 2,100,000원, 안 나눈 돈 0원",
    ],
    [
      "no monthly budget",
      null,
      [100_000, 200_000],
      { allocated: 300_000, unallocated: null, fill: 1 },
      "카테고리에 나눈 돈 300,000원",
    ],
    [
      "part of the budget assigned",
      1_000_000,
      [250_000],
      { allocated: 250_000, unallocated: 750_000, fill: 0.25 },
      "카테고리에 나눈 돈 250,000원, 안 나눈 돈 750,000원",
    ],
    [
      "nothing anywhere",
      null,
      [null],
      { allocated: 0, unallocated: null, fill: 0 },
      "카테고리에 나눈 돈 0원",
    ],
  ])("allocation with %s", (_, monthly, budgets, expected, label) => {
    const view = buildCategoryView(
      household(monthly),
      budgets.map((budget, index) => category(`c${index}`, budget, index)),
      [],
    );
    expect({
      allocated: view.allocated,
      unallocated: view.unallocated,
      fill: allocationFill(view),
    }).toEqual(expected);
    expect(allocationLabel(view, won, ko)).toBe(label);
  });
});

describe("reordering", () => {
  it.each([
    ["the server order when nothing is held", ["a", "b", "c"], null, null, ["a", "b", "c"]],
    [
      "the dragged order over the saved one",
      ["a", "b", "c"],
      ["c", "a", "b"],
      ["b", "a", "c"],
      ["c", "a", "b"],
    ],
    ["the saved order while it is sent", ["a", "b", "c"], null, ["b", "a", "c"], ["b", "a", "c"]],
    [
      "gone ids dropped, new ones appended",
      ["a", "c", "d"],
      null,
      ["c", "b", "a"],
      ["c", "a", "d"],
    ],
  ])("shows %s", (_, server, dragging, saving, shown) => {
    expect(displayOrder(server, dragging, saving)).toEqual(shown);
  });

  it.each([
    [["a", "b", "c"], "a", 2, ["b", "c", "a"]],
    [["a", "b", "c"], "c", 0, ["c", "a", "b"]],
    [["a", "b", "c"], "b", 1, ["a", "b", "c"]],
    [["a", "b", "c"], "a", 9, ["b", "c", "a"]],
  ])("moves within %j: %s to %i", (order, id, index, moved) => {
    expect(moveTo(order, id, index)).toEqual(moved);
  });

  it("places the dragged row after every other row whose middle lies above the pointer", () => {
    expect(dragIndex(10, [20, 60, 100])).toBe(0);
    expect(dragIndex(70, [20, 60, 100])).toBe(2);
    expect(dragIndex(500, [20, 60, 100])).toBe(3);
  });
});
