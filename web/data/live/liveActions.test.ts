import { dehydrate, hydrate, onlineManager, type QueryKey } from "@tanstack/react-query";
import type { Actions } from "../dataSource";
import { queryKeys } from "../queryKeys";
import type { Briefing, Entry } from "../records";
import { createLiveActions, registerLiveActionMutations } from "./liveActions";
import { type Answer, fail, fakeBackend, ok } from "./testing/fakeBackend";
import {
  accountPayload,
  category,
  entry,
  fixedCost,
  isInvalidated,
  seededClient,
  wireCategory,
  wireEntry,
  wireFixedCost,
  wireHousehold,
} from "./testing/householdFixtures";

const briefing: Briefing = {
  id: "b1",
  kind: "week",
  label: "1주",
  writtenAt: "2026-03-08T09:00:00Z",
  paragraphs: [],
  actions: [],
  helpful: null,
};

/** One cached datum under every key an action may refresh. */
const WATCHED = {
  me: queryKeys.me,
  entries: queryKeys.entriesMonth("2026-03"),
  presets: queryKeys.presets,
  months: queryKeys.month("2026-03"),
  categories: queryKeys.categories,
  fixed: queryKeys.fixed,
  notifications: queryKeys.notifications,
  briefings: queryKeys.briefings,
} satisfies Record<string, QueryKey>;
type Watched = keyof typeof WATCHED;

function fullClient() {
  const client = seededClient();
  client.setQueryData(WATCHED.entries, [entry("e1", "2026-03-02")]);
  client.setQueryData(WATCHED.presets, []);
  client.setQueryData(WATCHED.months, { spent: 1_000 });
  client.setQueryData(WATCHED.categories, [category("food", 0)]);
  client.setQueryData(WATCHED.fixed, [fixedCost("rent")]);
  client.setQueryData(WATCHED.notifications, []);
  client.setQueryData(WATCHED.briefings, [briefing]);
  return client;
}

const backendAnswers: Record<string, Answer> = {
  "POST /entries": ok(wireEntry("e2", "2026-03-03")),
  "PATCH /entries/e1": ok(),
  "PATCH /entries": ok(),
  "DELETE /entries": ok(),
  "PATCH /household": ok(wireHousehold()),
  "PATCH /categories/food": ok(wireCategory("food", 0)),
  "POST /categories": ok(wireCategory("pets", 1)),
  "POST /categories/food/merge": ok(),
  "DELETE /categories/food": ok(),
  "PUT /categories/order": ok([wireCategory("food", 0)]),
  "POST /fixed": ok(wireFixedCost("phone")),
  "PATCH /fixed/rent": ok(wireFixedCost("rent")),
  "DELETE /fixed/rent": ok(),
  "POST /notifications/read": ok(),
  "PATCH /me/notification-prefs": ok(accountPayload().notificationPrefs),
  "POST /briefings/b1/feedback": ok(),
  "POST /briefings/b1/actions/a1/done": ok({ ...briefing, paragraphs: [], actions: [] }),
};

const fixedInput = {
  name: "rent",
  amount: 1,
  frequency: "monthly",
  day: 1,
  who: "me",
  categoryId: null,
  auto: false,
} as const;
// A fixed cost's paid state follows its recorded entry, so entry writes refresh it too.
const ENTRY_KEYS: Watched[] = ["entries", "presets", "months", "fixed"];
const REMOVAL_KEYS: Watched[] = ["entries", "presets", "months", "categories", "fixed"];

/** Action, keys refreshed after success, keys refreshed after a refusal. */
const refreshTable: [string, (actions: Actions) => Promise<unknown>, Watched[], Watched[]][] = [
  [
    "addEntry",
    (a) =>
      a.addEntry({
        kind: "income",
        name: "pay",
        amount: 1,
        categoryId: null,
        who: "me",
        date: "2026-03-03",
      }),
    ENTRY_KEYS,
    ENTRY_KEYS,
  ],
  ["updateEntry", (a) => a.updateEntry("e1", { name: "x" }), ENTRY_KEYS, ENTRY_KEYS],
  ["updateEntries", (a) => a.updateEntries(["e1"], { who: "both" }), ENTRY_KEYS, ENTRY_KEYS],
  ["deleteEntries", (a) => a.deleteEntries(["e1"]), ENTRY_KEYS, ENTRY_KEYS],
  ["setMonthlyBudget", (a) => a.setMonthlyBudget(1), ["months"], []],
  ["setSavingGoal", (a) => a.setSavingGoal(1), [], []],
  ["updateHousehold with a name", (a) => a.updateHousehold({ name: "x" }), [], []],
  [
    "updateHousehold with a currency",
    (a) => a.updateHousehold({ currency: "USD" }),
    [...REMOVAL_KEYS, "briefings"],
    [],
  ],
  ["setCategoryBudget", (a) => a.setCategoryBudget("food", 1), ["categories"], []],
  ["addCategory", (a) => a.addCategory({ name: "pets" }), ["categories"], []],
  ["renameCategory", (a) => a.renameCategory("food", "meals"), ["categories"], []],
  ["mergeCategory", (a) => a.mergeCategory("food", "cafe"), REMOVAL_KEYS, REMOVAL_KEYS],
  ["deleteCategory", (a) => a.deleteCategory("food"), REMOVAL_KEYS, REMOVAL_KEYS],
  ["reorderCategories", (a) => a.reorderCategories(["food"]), [], ["categories"]],
  ["saveFixed, new", (a) => a.saveFixed(fixedInput), ["fixed", "months"], ["fixed", "months"]],
  [
    "saveFixed, existing",
    (a) => a.saveFixed({ ...fixedInput, id: "rent" }),
    ["fixed", "months"],
    ["fixed", "months"],
  ],
  ["deleteFixed", (a) => a.deleteFixed("rent"), ["fixed", "months"], ["fixed", "months"]],
  ["markNotifRead", (a) => a.markNotifRead("n1"), ["notifications"], ["notifications"]],
  ["markAllNotifsRead", (a) => a.markAllNotifsRead(), ["notifications"], ["notifications"]],
  ["setNotifPref", (a) => a.setNotifPref("partner", false), [], ["me"]],
  ["rateBriefing", (a) => a.rateBriefing("b1", true), [], ["briefings"]],
  ["markBriefingActionDone", (a) => a.markBriefingActionDone("b1", "a1"), [], []],
];

const invalidatedKeys = (client: ReturnType<typeof fullClient>) =>
  (Object.keys(WATCHED) as Watched[]).filter((name) => isInvalidated(client, WATCHED[name]));

afterEach(() => vi.unstubAllGlobals());

describe("refreshes after each action", () => {
  it.each(refreshTable)("%s", async (_name, run, afterSuccess, afterRefusal) => {
    const succeeding = fullClient();
    const backend = fakeBackend(backendAnswers);
    await run(createLiveActions(succeeding));
    expect(backend.requests.length).toBeGreaterThan(0);
    expect(invalidatedKeys(succeeding).sort()).toEqual([...afterSuccess].sort());

    const refused = fullClient();
    fakeBackend(Object.fromEntries(Object.keys(backendAnswers).map((route) => [route, fail(500)])));
    await expect(run(createLiveActions(refused))).rejects.toMatchObject({ status: 500 });
    expect(invalidatedKeys(refused).sort()).toEqual([...afterRefusal].sort());
  });
});

describe("an account without household", () => {
  it.each([
    [
      "addEntry",
      (a: Actions) =>
        a.addEntry({
          kind: "expense",
          name: "x",
          amount: 1,
          categoryId: null,
          who: "me",
          date: "2026-03-03",
        }),
    ],
    ["updateEntry", (a: Actions) => a.updateEntry("e1", { name: "x" })],
    ["updateEntries", (a: Actions) => a.updateEntries(["e1"], { categoryId: "food" })],
    ["saveFixed", (a: Actions) => a.saveFixed({ ...fixedInput, id: "rent" })],
  ])("%s fails with NO_HOUSEHOLD before any change or request", async (_name, run) => {
    const client = fullClient();
    client.setQueryData(queryKeys.me, accountPayload(null));
    const before = client.getQueriesData({ queryKey: queryKeys.all });
    const backend = fakeBackend(backendAnswers);

    await expect(run(createLiveActions(client))).rejects.toMatchObject({
      code: "NO_HOUSEHOLD",
      message: "NO_HOUSEHOLD",
    });

    expect(backend.requests).toEqual([]);
    expect(client.getQueriesData({ queryKey: queryKeys.all })).toEqual(before);
    expect(invalidatedKeys(client)).toEqual([]);
  });
});

describe("a write kept across a reload", () => {
  afterEach(() => onlineManager.setOnline(true));

  it("runs again from its key and plain variables, and a refusal undoes its at-once change", async () => {
    // The page before the reload: writes pause while offline, so the add waits with its entry shown.
    const before = fullClient();
    before.setDefaultOptions({ mutations: { retry: false, networkMode: "online" } });
    onlineManager.setOnline(false);
    const backend = fakeBackend({ "POST /entries": fail(422, "INVALID") });
    void createLiveActions(before).addEntry({
      kind: "expense",
      name: "coffee",
      amount: 4_500,
      categoryId: "food",
      who: "me",
      date: "2026-03-05",
      clientId: "draft-1",
    });
    await vi.waitFor(() =>
      expect(before.getQueryData<Entry[]>(WATCHED.entries)?.[0]?.id).toBe("temp-draft-1"),
    );
    const kept = JSON.parse(JSON.stringify(dehydrate(before)));
    expect(kept.mutations).toHaveLength(1);

    // The page after it: the mutation comes back with the cache it changed.
    const after = seededClient();
    registerLiveActionMutations(after);
    hydrate(after, kept);
    expect(after.getQueryData<Entry[]>(WATCHED.entries)?.map((item) => item.id)).toEqual([
      "temp-draft-1",
      "e1",
    ]);
    onlineManager.setOnline(true);
    await after.resumePausedMutations();

    expect(backend.sent("POST", "/entries").map((request) => request.body)).toEqual([
      expect.objectContaining({ name: "coffee", clientId: "draft-1" }),
    ]);
    expect(after.getQueryData<Entry[]>(WATCHED.entries)?.map((item) => item.id)).toEqual(["e1"]);
    expect(isInvalidated(after, WATCHED.entries)).toBe(true);
  });
});
