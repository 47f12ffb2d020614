import { CodedError } from "../apiError";
import type { Actions } from "../dataSource";
import { setLeaveHooks } from "../live/leaveHooks";
import type { Entry } from "../records";
import { createDemoActions } from "./demoActions";
import { DEMO_LATENCY_MS } from "./demoLatency";
import { unsortedEntries } from "./demoQueries";
import { createDemoStore } from "./demoStore";
import { demoNow } from "./fixtureSource";
import { type DemoSwitches, NO_SWITCHES, sampleFor } from "./switches";

function demo(switches: DemoSwitches = NO_SWITCHES) {
  const sample = sampleFor(switches);
  const store = createDemoStore(sample);
  const actions = createDemoActions({ store, sample, now: demoNow });
  let changes = 0;
  store.subscribe(() => {
    changes += 1;
  });
  return { sample, actions, state: store.getState, store, changes: () => changes };
}

/** Lets the simulated latency pass and hands back the action's result. */
async function settled<T>(pending: Promise<T>): Promise<T> {
  await vi.advanceTimersByTimeAsync(DEMO_LATENCY_MS);
  return pending;
}

const ids = (entries: Entry[]) => entries.map((e) => e.id);
const lunch = {
  kind: "expense",
  name: "점심",
  amount: 12.5,
  categoryId: "c-food",
  who: "me",
  date: "2026-11-14",
} as const;
const monthlyCost = {
  name: "헬스장",
  amount: 55_000,
  frequency: "monthly",
  day: 20,
  who: "me",
  categoryId: "c-life",
  auto: false,
} as const;

beforeEach(() => {
  // The device clock deliberately differs from the demo clock.
  vi.useFakeTimers({ now: new Date(2031, 0, 2, 8, 5) });
});
afterEach(() => {
  vi.useRealTimers();
});

describe("latency", () => {
  it.each<[string, (a: Actions) => Promise<unknown>]>([
    ["addEntry", (a) => a.addEntry(lunch)],
    ["updateEntry", (a) => a.updateEntry("e-1", { name: "바뀜" })],
    ["updateEntries", (a) => a.updateEntries(["e-1"], { who: "me" })],
    ["deleteEntries", (a) => a.deleteEntries(["e-1"])],
    ["setMonthlyBudget", (a) => a.setMonthlyBudget(1)],
    ["setSavingGoal", (a) => a.setSavingGoal(null)],
    ["updateHousehold", (a) => a.updateHousehold({ name: "새집" })],
    ["setCategoryBudget", (a) => a.setCategoryBudget("c-food", 1)],
    ["renameCategory", (a) => a.renameCategory("c-food", "밥")],
    ["reorderCategories", (a) => a.reorderCategories(["c-cafe"])],
    ["addCategory", (a) => a.addCategory({ name: "새 카테고리" })],
    ["mergeCategory", (a) => a.mergeCategory("c-cafe", "c-food")],
    ["deleteCategory", (a) => a.deleteCategory("c-cafe")],
    ["saveFixed", (a) => a.saveFixed(monthlyCost)],
    ["deleteFixed", (a) => a.deleteFixed("f-1")],
    ["createHousehold", (a) => a.createHousehold({ name: "새집" })],
    ["joinHousehold", (a) => a.joinHousehold("KONG2026")],
  ])("%s changes the data only after 250 ms", async (_, act) => {
    const { actions, changes } = demo();
    const pending = act(actions);
    await vi.advanceTimersByTimeAsync(DEMO_LATENCY_MS - 1);
    expect(changes()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(changes()).toBe(1);
    await pending;
  });

  it.each<[string, (a: Actions) => Promise<unknown>]>([
    ["markNotifRead", (a) => a.markNotifRead("n-1")],
    ["markAllNotifsRead", (a) => a.markAllNotifsRead()],
    ["setNotifPref", (a) => a.setNotifPref("budget", true)],
    ["rateBriefing", (a) => a.rateBriefing("b-1", true)],
    ["markBriefingActionDone", (a) => a.markBriefingActionDone("b-1", "a-1")],
  ])("%s changes the data at once", (_, act) => {
    const { actions, changes } = demo();
    void act(actions);
    expect(changes()).toBe(1);
  });
});

describe("entries", () => {
  it.each([
    [
      "in a foreign currency keeps the typed amount and notes it",
      {},
      "USD",
      { amount: 12.5, currency: "USD" },
    ],
    ["in the household currency has no original", {}, "KRW", null],
    ["without a currency has no original", {}, undefined, null],
    ["in dollars in the dollar sample has no original", { currency: "USD" }, "USD", null],
  ] as const)("addEntry %s", async (_, switches, currency, original) => {
    const { actions, state } = demo({ ...NO_SWITCHES, ...switches });
    const created = await settled(actions.addEntry({ ...lunch, currency }));
    expect(created).toEqual({
      id: "e-1001",
      ...lunch,
      memo: "",
      recordedBy: "u-me",
      time: "08:05",
      fixedId: null,
      original,
    });
    expect(state().entries[0]).toBe(created);
    expect(state().entries).toHaveLength(47);
  });

  it("addEntry keeps a memo that is passed", async () => {
    const { actions } = demo();
    expect((await settled(actions.addEntry({ ...lunch, memo: "회사 앞" }))).memo).toBe("회사 앞");
  });

  it("addEntry repeated with the same client id gives back the first entry and adds nothing", async () => {
    const { actions, state } = demo();
    const first = await settled(actions.addEntry({ ...lunch, clientId: "draft-1" }));
    const again = await settled(actions.addEntry({ ...lunch, clientId: "draft-1" }));
    const other = await settled(actions.addEntry({ ...lunch, clientId: "draft-2" }));
    expect(again).toBe(first);
    expect(other.id).not.toBe(first.id);
    expect(state().entries).toHaveLength(48);
  });

  it("numbers new records of every kind from one counter starting at 1001", async () => {
    const { actions } = demo();
    const made = [
      (await settled(actions.addEntry(lunch))).id,
      (await settled(actions.addCategory({ name: "반려동물" }))).id,
      (await settled(actions.saveFixed(monthlyCost))).id,
      (await settled(actions.addEntry(lunch))).id,
    ];
    expect(made).toEqual(["e-1001", "c-1002", "f-1003", "e-1004"]);
    expect((await settled(demo().actions.addEntry(lunch))).id).toBe("e-1001");
  });

  it("updateEntry merges the patch without its currency; unset fields stay", async () => {
    const { actions, state, sample } = demo();
    await settled(
      actions.updateEntry("e-1", { name: "홈플러스", amount: 7, currency: "USD", memo: undefined }),
    );
    const [updated, next] = state().entries;
    expect(updated).toEqual({ ...sample.entries[0], name: "홈플러스", amount: 7 });
    expect(updated).not.toHaveProperty("currency");
    expect(next).toBe(sample.entries[1]);
  });

  it("updateEntries patches only the listed entries", async () => {
    const { actions, state, sample } = demo();
    await settled(actions.updateEntries(["e-6", "e-8"], { categoryId: "c-shop", who: "both" }));
    const changed = state().entries.filter((e, i) => e !== sample.entries[i]);
    expect(changed.map((e) => [e.id, e.categoryId, e.who])).toEqual([
      ["e-6", "c-shop", "both"],
      ["e-8", "c-shop", "both"],
    ]);
  });

  it("deleteEntries removes them; its undo puts them back in place once, after newer entries", async () => {
    const { actions, state, sample } = demo();
    const undo = await settled(actions.deleteEntries(["e-2", "e-40", "e-999"]));
    expect(state().entries).toHaveLength(44);
    expect(ids(state().entries)).not.toContain("e-2");
    const added = await settled(actions.addEntry(lunch));
    await settled(undo());
    expect(ids(state().entries)).toEqual([added.id, ...ids(sample.entries)]);
    await settled(actions.deleteEntries(["e-2"]));
    await settled(undo());
    expect(ids(state().entries)).not.toContain("e-2");
  });
});

describe("household", () => {
  it("takes the budget, goal, name and currency as given", async () => {
    const { actions, state } = demo();
    await settled(actions.setMonthlyBudget(0));
    await settled(actions.setSavingGoal(null));
    await settled(actions.updateHousehold({ name: "  새집 ", currency: undefined }));
    expect(state().household).toMatchObject({
      monthlyBudget: 0,
      savingGoal: null,
      name: "  새집 ",
      currency: "KRW",
    });
    await settled(actions.updateHousehold({ currency: "JPY" }));
    expect(state().household?.currency).toBe("JPY");
  });

  it("leaves a missing household missing", async () => {
    const { actions, state, store } = demo();
    store.setState(() => ({ household: null }));
    await settled(actions.setMonthlyBudget(100));
    await settled(actions.updateHousehold({ name: "집" }));
    expect(state().household).toBeNull();
  });

  it("createHousehold makes the sample household with the name, budget and only me", async () => {
    const { actions, state, sample } = demo();
    const made = await settled(
      actions.createHousehold({ name: "새 가계부", monthlyBudget: 1_500_000 }),
    );
    expect(made).toEqual({
      ...sample.household,
      name: "새 가계부",
      monthlyBudget: 1_500_000,
      members: [sample.household.members[0]],
    });
    expect(state().household).toBe(made);
    expect(
      (await settled(actions.createHousehold({ name: "예산 없음" }))).monthlyBudget,
    ).toBeNull();
  });

  it.each(["kong2026", "KONG2026", "Kong2026"])("joinHousehold accepts %j", async (code) => {
    const { actions, state, sample } = demo();
    await settled(actions.createHousehold({ name: "혼자" }));
    const joined = await settled(actions.joinHousehold(code));
    expect(joined).toEqual(sample.household);
    expect(state().household).toEqual(sample.household);
  });

  it.each(["KONG2027", " KONG2026", "", "KONG"])("joinHousehold refuses %j", async (code) => {
    const { actions, state } = demo();
    const before = state().household;
    const joining = actions.joinHousehold(code);
    const refusal = expect(joining).rejects.toSatisfy(
      (error) =>
        error instanceof CodedError &&
        error.code === "INVALID_INVITE_CODE" &&
        error.message === "INVALID_INVITE_CODE",
    );
    await vi.advanceTimersByTimeAsync(DEMO_LATENCY_MS);
    await refusal;
    expect(state().household).toBe(before);
  });
});

describe("categories", () => {
  it("addCategory defaults to an expense with the tag icon and no budget, placed last of its kind", async () => {
    const { actions, state } = demo();
    const pet = await settled(actions.addCategory({ name: "반려동물" }));
    const side = await settled(
      actions.addCategory({ name: "부수입", kind: "income", icon: "gift" }),
    );
    const odd = await settled(actions.addCategory({ name: "이상한", icon: "no-such-icon" }));
    expect([pet, side, odd].map((c) => [c.kind, c.icon, c.budget, c.order])).toEqual([
      ["expense", "tag", null, 8],
      ["income", "gift", null, 1],
      ["expense", "tag", null, 9],
    ]);
    expect(state().categories.slice(-3)).toEqual([pet, side, odd]);
  });

  it("renames without trimming, sets budgets and reorders the listed ones", async () => {
    const { actions, state } = demo();
    await settled(actions.renameCategory("c-food", " 밥값 "));
    await settled(actions.setCategoryBudget("c-cafe", null));
    await settled(actions.reorderCategories(["c-move", "c-food"]));
    const byId = new Map(state().categories.map((c) => [c.id, c]));
    expect(byId.get("c-food")).toMatchObject({ name: " 밥값 ", order: 1 });
    expect(byId.get("c-move")?.order).toBe(0);
    expect(byId.get("c-cafe")).toMatchObject({ budget: null, order: 1 });
  });

  it("mergeCategory removes the first and moves its entries and fixed costs to the second, in one change", async () => {
    const { actions, state, sample, changes } = demo();
    const of = (id: string, list: { categoryId: string | null }[]) =>
      list.filter((x) => x.categoryId === id).length;
    await settled(actions.mergeCategory("c-sub", "c-etc"));
    expect(changes()).toBe(1);
    expect(state().categories.map((c) => c.id)).not.toContain("c-sub");
    expect(of("c-sub", state().entries) + of("c-sub", state().fixed)).toBe(0);
    expect(of("c-etc", state().entries)).toBe(
      of("c-etc", sample.entries) + of("c-sub", sample.entries),
    );
    expect(state().fixed.find((f) => f.id === "f-1")?.categoryId).toBe("c-etc");
  });

  it("deleteCategory leaves its expenses unsorted and its fixed costs without a category", async () => {
    const { actions, state, sample } = demo();
    const cafe = sample.entries.filter((e) => e.categoryId === "c-cafe").length;
    expect(cafe).toBeGreaterThan(0);
    await settled(actions.deleteCategory("c-cafe"));
    await settled(actions.deleteCategory("c-etc"));
    expect(state().categories).toHaveLength(8);
    expect(unsortedEntries(state().entries)).toHaveLength(
      5 + cafe + sample.entries.filter((e) => e.categoryId === "c-etc").length,
    );
    expect(
      state()
        .fixed.filter((f) => f.categoryId === null)
        .map((f) => f.id),
    ).toEqual(["f-3", "f-4", "f-5"]);
  });
});

describe("fixed costs", () => {
  it.each([
    [20, "2026-11-20", false],
    [3, "2026-12-03", true],
    [14, "2026-11-14", false],
    [13, "2026-12-13", true],
    [31, "2026-11-30", false],
  ])("a new cost on day %i is next due %s, paid: %s", async (day, nextDate, paid) => {
    const { actions, state } = demo();
    const saved = await settled(actions.saveFixed({ ...monthlyCost, day }));
    expect(saved).toMatchObject({ id: "f-1001", day, nextDate, paid, original: null });
    expect(state().fixed.at(-1)).toBe(saved);
  });

  it("a new cost in a foreign currency notes the typed amount and stores no currency", async () => {
    const { actions } = demo();
    const saved = await settled(
      actions.saveFixed({ ...monthlyCost, amount: 9.99, currency: "USD" }),
    );
    expect(saved.original).toEqual({ amount: 9.99, currency: "USD" });
    expect(saved.amount).toBe(9.99);
    expect(saved).not.toHaveProperty("currency");
  });

  it("an existing cost keeps its next date unless its day changes, and always keeps paid", async () => {
    const { actions, state, store } = demo();
    // Last month's rent still open: a date no new occurrence would give.
    store.setState((s) => ({
      fixed: s.fixed.map((f) => (f.id === "f-4" ? { ...f, nextDate: "2026-10-25" } : f)),
    }));
    const cheaper = await settled(
      actions.saveFixed({ ...monthlyCost, id: "f-4", day: 25, amount: 850_000 }),
    );
    expect(cheaper).toMatchObject({
      id: "f-4",
      amount: 850_000,
      nextDate: "2026-10-25",
      paid: false,
    });
    const moved = await settled(actions.saveFixed({ ...monthlyCost, id: "f-1", day: 20 }));
    expect(moved).toMatchObject({ nextDate: "2026-11-20", paid: true });
    expect(state().fixed.map((f) => f.id)).toEqual(["f-1", "f-2", "f-3", "f-4", "f-5"]);
  });

  it("deleteFixed removes it", async () => {
    const { actions, state } = demo();
    await settled(actions.deleteFixed("f-2"));
    expect(state().fixed.map((f) => f.id)).toEqual(["f-1", "f-3", "f-4", "f-5"]);
  });
});

describe("notices, preferences and briefings", () => {
  it("marks one notice or all of them read", async () => {
    const { actions, state } = demo();
    await actions.markNotifRead("n-2");
    expect(state().notifs.map((n) => n.read)).toEqual([false, true, false, true, true]);
    await actions.markAllNotifsRead();
    expect(state().notifs.every((n) => n.read)).toBe(true);
  });

  it("switches a preference, rates a briefing and marks only that action done", async () => {
    const { actions, state } = demo();
    await actions.setNotifPref("budget", true);
    await actions.setNotifPref("partner", false);
    await actions.rateBriefing("b-2", false);
    await actions.markBriefingActionDone("b-1", "a-1");
    expect(state().notifPrefs).toEqual({
      partner: false,
      fixed: true,
      budget: true,
      briefing: true,
    });
    expect(state().briefings.map((b) => b.helpful)).toEqual([null, false, null, null, null]);
    expect(state().briefings[0]?.actions.map((a) => a.done)).toEqual([true, false]);
  });
});

describe("leaving", () => {
  it.each(["signOut", "deleteAccount"] as const)(
    "%s closes the sheets for good, then goes to / as a new history entry",
    async (name) => {
      const closeSheetsForGood = vi.fn();
      const restore = setLeaveHooks({ closeSheetsForGood });
      const assign = vi.spyOn(window.location, "assign").mockImplementation(() => {});
      try {
        void demo().actions[name]();
        await vi.advanceTimersByTimeAsync(DEMO_LATENCY_MS - 1);
        expect(assign).not.toHaveBeenCalled();
        await vi.advanceTimersByTimeAsync(1);
        expect(assign).toHaveBeenCalledExactlyOnceWith("/");
        expect(closeSheetsForGood).toHaveBeenCalledOnce();
        expect(closeSheetsForGood.mock.invocationCallOrder[0]).toBeLessThan(
          assign.mock.invocationCallOrder[0] ?? 0,
        );
      } finally {
        restore();
      }
    },
  );
});
