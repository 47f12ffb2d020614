import { ApiError } from "@/web/data/apiError";
import type { Category } from "@/web/data/records";
import type { ShowToast } from "@/web/ui/frame/toasts";
import { translate } from "@/web/ui/text/localeStore";
import { createBudgetActions } from "./budgetActions";

const category = (id: string, name: string): Category => ({
  id,
  name,
  icon: "tag",
  kind: "expense",
  budget: null,
  order: 0,
});
const cafe = category("c-cafe", "카페");
const food = category("c-food", "식비");

function setUp() {
  const actions = {
    setMonthlyBudget: vi.fn(async (_amount: number) => {}),
    setCategoryBudget: vi.fn(async (_id: string, _amount: number | null) => {}),
    renameCategory: vi.fn(async (_id: string, _name: string) => {}),
    addCategory: vi.fn(async (input: { name: string }) => ({ ...cafe, ...input })),
    reorderCategories: vi.fn(async (_ids: readonly string[]) => {}),
    mergeCategory: vi.fn(async (_from: string, _into: string) => {}),
    deleteCategory: vi.fn(async (_id: string) => {}),
  };
  const shown: Parameters<ShowToast>[] = [];
  const showToast: ShowToast = (...args) => void shown.push(args);
  const t = (key: string, params?: Record<string, string | number>) => translate(key, "ko", params);
  return { actions, shown, budget: createBudgetActions(actions, showToast, t) };
}

type Setup = ReturnType<typeof setUp>;
const operations: [
  string,
  keyof Setup["actions"],
  (s: Setup) => Promise<boolean>,
  unknown[],
  string | null,
][] = [
  ["setMonthly", "setMonthlyBudget", (s) => s.budget.setMonthly(2_000_000), [2_000_000], null],
  [
    "setBudget",
    "setCategoryBudget",
    (s) => s.budget.setBudget("c-cafe", null),
    ["c-cafe", null],
    null,
  ],
  [
    "acceptBudget",
    "setCategoryBudget",
    (s) => s.budget.acceptBudget("c-cafe", 0, async () => {}),
    ["c-cafe", 0],
    "저장했어요",
  ],
  ["rename", "renameCategory", (s) => s.budget.rename("c-cafe", "커피"), ["c-cafe", "커피"], null],
  [
    "add",
    "addCategory",
    (s) => s.budget.add("간식", "cake"),
    [{ name: "간식", icon: "cake", kind: "expense" }],
    null,
  ],
  [
    "reorder",
    "reorderCategories",
    (s) => s.budget.reorder(["c-food", "c-cafe"]),
    [["c-food", "c-cafe"]],
    null,
  ],
  [
    "merge",
    "mergeCategory",
    (s) => s.budget.merge(cafe, food),
    ["c-cafe", "c-food"],
    "식비에 합쳤어요",
  ],
  ["remove", "deleteCategory", (s) => s.budget.remove(cafe), ["c-cafe"], "지웠어요"],
];

describe("budget save actions", () => {
  it.each(operations)(
    "%s runs %s and shows its success toast",
    async (_, action, run, args, toast) => {
      const setup = setUp();
      await expect(run(setup)).resolves.toBe(true);
      expect(setup.actions[action]).toHaveBeenCalledWith(...args);
      expect(setup.shown).toEqual(toast ? [[toast, "success"]] : []);
    },
  );

  it.each(operations)("%s refused as a duplicate name says only that", async (_, action, run) => {
    const setup = setUp();
    setup.actions[action].mockRejectedValueOnce(new ApiError(409, "DUPLICATE_NAME", "taken"));
    await expect(run(setup)).resolves.toBe(false);
    expect(setup.shown).toEqual([["같은 이름의 카테고리가 있어요", "error"]]);
  });

  it.each(operations)(
    "%s refused as invalid says why in the interface's words and offers no retry",
    async (_, action, run) => {
      const setup = setUp();
      setup.actions[action].mockRejectedValueOnce(
        new ApiError(400, "VALIDATION_FAILED", "monthlyBudget must be at most 100000000000"),
      );
      await expect(run(setup)).resolves.toBe(false);
      expect(setup.shown).toEqual([["금액은 100,000,000,000까지 적을 수 있어요", "error"]]);
    },
  );

  it.each(operations)(
    "%s failing otherwise offers a retry that repeats it",
    async (_, action, run, args, toast) => {
      const setup = setUp();
      setup.actions[action].mockRejectedValueOnce(new TypeError("NETWORK"));
      await expect(run(setup)).resolves.toBe(false);
      const [message, tone, options] = setup.shown[0] ?? [];
      expect([message, tone, options?.action?.label]).toEqual([
        "저장하지 못했어요",
        "error",
        "다시 하기",
      ]);
      options?.action?.run();
      await vi.waitFor(() => expect(setup.actions[action]).toHaveBeenCalledTimes(2));
      expect(setup.actions[action]).toHaveBeenLastCalledWith(...args);
      await vi.waitFor(() => expect(setup.shown).toHaveLength(toast ? 2 : 1));
      if (toast) expect(setup.shown[1]).toEqual([toast, "success"]);
    },
  );
});

describe("setting the monthly budget", () => {
  it("tells the one who asked once the budget is stored, by the first attempt or by the retry", async () => {
    const setup = setUp();
    const saved = vi.fn();
    await expect(setup.budget.setMonthly(1_000_000, saved)).resolves.toBe(true);
    expect(saved).toHaveBeenCalledTimes(1);

    setup.actions.setMonthlyBudget.mockRejectedValueOnce(new TypeError("NETWORK"));
    await expect(setup.budget.setMonthly(2_000_000, saved)).resolves.toBe(false);
    expect(saved).toHaveBeenCalledTimes(1);
    setup.shown[0]?.[2]?.action?.run();
    await vi.waitFor(() => expect(saved).toHaveBeenCalledTimes(2));
    expect(setup.actions.setMonthlyBudget).toHaveBeenLastCalledWith(2_000_000);
  });
});

describe("accepting a suggested budget", () => {
  it("saves, then settles; a retry after a failed settle saves the same budget again", async () => {
    const setup = setUp();
    const order: string[] = [];
    setup.actions.setCategoryBudget.mockImplementation(async (id, amount) => {
      order.push(`save ${id} ${amount}`);
    });
    const settle = vi
      .fn(async () => void order.push("settle"))
      .mockRejectedValueOnce(new TypeError("NETWORK"));
    const busy = vi.fn((on: boolean) => void order.push(on ? "busy" : "idle"));
    await expect(setup.budget.acceptBudget("c-cafe", 150_000, settle, busy)).resolves.toBe(false);
    expect(order).toEqual(["busy", "save c-cafe 150000", "idle"]);
    expect(setup.shown.map(([message]) => message)).toEqual(["저장하지 못했어요"]);

    setup.shown[0]?.[2]?.action?.run();
    await vi.waitFor(() => expect(setup.shown).toHaveLength(2));
    expect(setup.shown[1]).toEqual(["저장했어요", "success"]);
    expect(order.slice(3)).toEqual(["busy", "save c-cafe 150000", "settle", "idle"]);
  });
});
