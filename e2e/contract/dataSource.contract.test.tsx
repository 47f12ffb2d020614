import { GoTrueClient } from "@supabase/auth-js";
import { type QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { errorCodeOf } from "@/web/data/apiError";
import { setApiToken } from "@/web/data/apiToken";
import type { Actions } from "@/web/data/dataSource";
import { setLeaveHooks } from "@/web/data/live/leaveHooks";
import { createLiveActions } from "@/web/data/live/liveActions";
import {
  useAccount,
  useBriefings,
  useCategories,
  useEntries,
  useFixed,
  useHousehold,
  useMonthSpent,
  useNotifPrefs,
  useNotifs,
  usePresets,
  useSearch,
  useUnsorted,
} from "@/web/data/live/readHooks";
import { createQueryClient } from "@/web/data/queryClient";
import type { Entry } from "@/web/data/records";
import { setSignInProvider } from "@/web/data/signInProvider";
import { dayKeyOf, monthKeyOf } from "@/web/ledger/calendar";
import { type RunningServer, startServer } from "../support/server";

/**
 * The live data source end to end: two people sign up through the real auth
 * client, form one household and use every read hook and action against a real
 * server with a fresh database.
 */

const ORIGIN = process.env.E2E_ORIGIN as string;
const today = dayKeyOf(new Date());
const month = monthKeyOf(new Date());

interface Person {
  /** Keeps the session only in memory, so several people can be signed in side by side. */
  auth: GoTrueClient;
  token: string;
  client: QueryClient;
  actions: Actions;
}

let server: RunningServer;
let seo: Person;
let do_: Person;

async function signUp(name: string): Promise<Person> {
  const auth = new GoTrueClient({
    url: `${ORIGIN}/auth/v1`,
    persistSession: false,
    autoRefreshToken: false,
  });
  const email = `${name}-${Date.now()}-${Math.random().toString(16).slice(2)}@example.com`;
  const { data, error } = await auth.signUp({ email, password: "correct-horse-7" });
  if (error || !data.session) throw new Error(`sign-up failed: ${error?.message ?? "no session"}`);
  const client = createQueryClient();
  return { auth, token: data.session.access_token, client, actions: createLiveActions(client) };
}

/** Makes `person` the signed-in one: the transport sends their token. */
function as(person: Person): Person {
  setApiToken(person.token);
  setSignInProvider("email");
  return person;
}

function render<T>(person: Person, hook: () => T) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={person.client}>{children}</QueryClientProvider>
  );
  return renderHook(hook, { wrapper });
}

async function loaded<T>(
  person: Person,
  hook: () => { data: T | undefined; loading: boolean; error: boolean },
) {
  const view = render(person, hook);
  await waitFor(() => expect(view.result.current.loading).toBe(false), { timeout: 10_000 });
  expect(view.result.current.error).toBe(false);
  return view;
}

const input = (fields: Partial<Parameters<Actions["addEntry"]>[0]> = {}) => ({
  kind: "expense" as const,
  name: "스타벅스",
  amount: 4_500,
  categoryId: null,
  who: "me" as const,
  date: today,
  ...fields,
});

beforeAll(async () => {
  server = await startServer({
    program: process.env.E2E_SERVER as string,
    port: Number(process.env.E2E_PORT),
  });
  seo = await signUp("seo");
  do_ = await signUp("do");
});

afterEach(() => cleanup());

afterAll(async () => {
  // Nothing may still be fetching when the server goes away.
  for (const person of [seo, do_]) {
    await person?.client.cancelQueries();
    person?.client.clear();
  }
  setApiToken(null);
  await server?.stop();
});

describe("a couple starts a household", () => {
  it("reads an account without a household as known, then creates one and joins it", async () => {
    as(seo);
    const none = await loaded(seo, useHousehold);
    expect(none.result.current.data).toBeUndefined();

    const created = await seo.actions.createHousehold({ name: "우리집", monthlyBudget: 2_000_000 });
    expect(created).toMatchObject({ name: "우리집", monthlyBudget: 2_000_000 });
    expect(created.inviteCode).toMatch(/^[A-Z0-9]{8}$/);

    as(do_);
    await expect(do_.actions.joinHousehold("NOPE0000")).rejects.toSatisfy(
      (error: unknown) => errorCodeOf(error) === "INVALID_INVITE_CODE",
    );
    const joined = await do_.actions.joinHousehold(`  ${created.inviteCode.toLowerCase()} `);
    expect(joined.id).toBe(created.id);
    expect(joined.members.map((m) => m.isMe)).toEqual([true, false]);

    as(seo);
    await seo.client.refetchQueries();
    const household = await loaded(seo, useHousehold);
    expect(household.result.current.data?.members).toHaveLength(2);
    const account = await loaded(seo, useAccount);
    expect(account.result.current.data?.provider).toBe("email");
  });
});

describe("entries", () => {
  it("shows an optimistic entry at once and replaces it with the server's", async () => {
    as(seo);
    const list = await loaded(seo, () => useEntries(month));
    // The server answers within milliseconds: watch every state the cached list goes through.
    const seenIds: string[][] = [];
    const stop = seo.client.getQueryCache().subscribe(() => {
      const data = seo.client.getQueryData<Entry[]>(["v2", "entries", "month", month]);
      if (data) seenIds.push(data.map((e) => e.id));
    });
    const adding = seo.actions.addEntry(input({ name: "  스타벅스 역삼점 " }));
    const saved = await adding;
    stop();
    expect(seenIds.some((ids) => ids[0]?.startsWith("temp-"))).toBe(true);
    expect(saved.id).not.toMatch(/^temp-/);
    expect(saved).toMatchObject({
      name: "스타벅스 역삼점",
      amount: 4_500,
      who: "me",
      categoryId: null,
    });
    await waitFor(() =>
      expect(list.result.current.data?.some((e) => e.id === saved.id)).toBe(true),
    );
    expect(list.result.current.data?.some((e) => e.id.startsWith("temp-"))).toBe(false);

    // The partner sees the same entry as the partner's.
    as(do_);
    const theirs = await loaded(do_, () => useEntries(month));
    expect(theirs.result.current.data?.find((e) => e.id === saved.id)?.who).toBe("partner");
  });

  it("converts an entry typed in another currency and keeps what was typed", async () => {
    as(seo);
    const saved = await seo.actions.addEntry(
      input({ name: "Amazon", amount: 12.5, currency: "USD" }),
    );
    expect(saved.original).toEqual({ amount: 12.5, currency: "USD" });
    expect(saved.amount).toBeGreaterThan(1_000);
    expect(Number.isInteger(saved.amount)).toBe(true);
  });

  it("undoes a deletion through restore", async () => {
    as(seo);
    const saved = await seo.actions.addEntry(input({ name: "지울 내역", amount: 1_000 }));
    const list = await loaded(seo, () => useEntries(month));
    await waitFor(() =>
      expect(list.result.current.data?.some((e) => e.id === saved.id)).toBe(true),
    );

    const undo = await seo.actions.deleteEntries([saved.id]);
    const cachedIds = () =>
      seo.client.getQueryData<Entry[]>(["v2", "entries", "month", month])?.map((e) => e.id);
    expect(cachedIds()).not.toContain(saved.id);
    await seo.client.refetchQueries({ queryKey: ["v2", "entries"] });
    expect(cachedIds()).not.toContain(saved.id);

    await undo();
    await seo.client.refetchQueries({ queryKey: ["v2", "entries"] });
    await waitFor(() =>
      expect(list.result.current.data?.some((e) => e.id === saved.id)).toBe(true),
    );
  });

  it("lists unsorted expenses, finds entries and totals the month", async () => {
    as(seo);
    const unsorted = await loaded(seo, useUnsorted);
    expect(unsorted.result.current.data?.length).toBeGreaterThan(0);
    expect(
      unsorted.result.current.data?.every(
        (e: Entry) => e.kind === "expense" && e.categoryId === null,
      ),
    ).toBe(true);

    const search = await loaded(seo, () => useSearch(" 역삼 "));
    expect(search.result.current.data?.map((e) => e.name)).toEqual(["스타벅스 역삼점"]);

    const spent = await loaded(seo, () => useMonthSpent(month));
    expect(spent.result.current.data).toBeGreaterThanOrEqual(4_500);

    const presets = await loaded(seo, usePresets);
    expect(Array.isArray(presets.result.current.data)).toBe(true);
  });
});

describe("categories, fixed costs and preferences", () => {
  it("merges a category into another, moving its entries", async () => {
    as(seo);
    const categories = await loaded(seo, useCategories);
    expect(categories.result.current.data?.length).toBe(25);
    const food = categories.result.current.data?.find((c) => c.name === "식비");
    if (!food) throw new Error("no default food category");

    const snacks = await seo.actions.addCategory({ name: "간식" });
    const entry = await seo.actions.addEntry(
      input({ name: "붕어빵", amount: 3_000, categoryId: snacks.id }),
    );
    await seo.actions.mergeCategory(snacks.id, food.id);

    await waitFor(() =>
      expect(categories.result.current.data?.some((c) => c.id === snacks.id)).toBe(false),
    );
    const list = await loaded(seo, () => useEntries(month));
    await waitFor(() =>
      expect(list.result.current.data?.find((e) => e.id === entry.id)?.categoryId).toBe(food.id),
    );
  });

  it("saves a fixed cost and a notification switch; reads the server's notices", async () => {
    as(seo);
    const saved = await seo.actions.saveFixed({
      name: "월세",
      amount: 900_000,
      frequency: "monthly",
      day: 25,
      who: "both",
      categoryId: null,
      auto: false,
    });
    expect(saved).toMatchObject({
      name: "월세",
      amount: 900_000,
      day: 25,
      who: "both",
      auto: false,
    });
    const fixed = await loaded(seo, useFixed);
    expect(fixed.result.current.data?.map((f) => f.id)).toContain(saved.id);

    const prefs = await loaded(seo, useNotifPrefs);
    const before = prefs.result.current.data?.budget;
    await seo.actions.setNotifPref("budget", !before);
    await seo.client.refetchQueries({ queryKey: ["v2", "me"] });
    await waitFor(() => expect(prefs.result.current.data?.budget).toBe(!before));

    // The partner's joining, told by the server and mapped to the settings route; no
    // briefing is due yet.
    const notices = (await loaded(seo, useNotifs)).result.current.data;
    expect(notices?.map((n) => [n.kind, n.target, n.read])).toEqual([
      ["join", "/app/settings", false],
    ]);
    expect((await loaded(seo, useBriefings)).result.current.data).toEqual([]);
  });
});

/** Fetches the named lists again and waits for them, so reads show the server's state. */
async function fresh(person: Person, ...keys: string[][]) {
  for (const queryKey of keys) await person.client.refetchQueries({ queryKey });
}

describe("the remaining changes", () => {
  it("edits entries one by one and together", async () => {
    as(seo);
    const categories = await loaded(seo, useCategories);
    const cafe = categories.result.current.data?.find((c) => c.name === "카페/간식");
    const a = await seo.actions.addEntry(input({ name: "라떼", amount: 5_000 }));
    const b = await seo.actions.addEntry(input({ name: "쿠키", amount: 2_000 }));

    await seo.actions.updateEntry(a.id, { name: " 바닐라 라떼 ", amount: -5_500, memo: "두 잔" });
    await seo.actions.updateEntries([a.id, b.id], { categoryId: cafe?.id ?? null, who: "both" });

    const list = await loaded(seo, () => useEntries(month));
    await waitFor(() => {
      const [first, second] = [a, b].map((e) =>
        list.result.current.data?.find((x) => x.id === e.id),
      );
      expect(first).toMatchObject({
        name: "바닐라 라떼",
        amount: 5_500,
        memo: "두 잔",
        who: "both",
      });
      expect(second).toMatchObject({ categoryId: cafe?.id, who: "both" });
    });
  });

  it("sets the budget, the saving goal and category budgets, names and order", async () => {
    as(seo);
    await seo.actions.setMonthlyBudget(-1_500_000);
    await seo.actions.setSavingGoal(300_000);
    await seo.actions.setSavingGoal(null);
    const household = await loaded(seo, useHousehold);
    expect(household.result.current.data).toMatchObject({
      monthlyBudget: 1_500_000,
      savingGoal: null,
    });

    const categories = await loaded(seo, useCategories);
    const expense = (categories.result.current.data ?? []).filter((c) => c.kind === "expense");
    const [first, second] = expense;
    if (!first || !second) throw new Error("no expense categories");
    await seo.actions.setCategoryBudget(first.id, 400_000);
    await seo.actions.renameCategory(second.id, "  카페와 간식 ");
    await seo.actions.reorderCategories(expense.map((c) => c.id).reverse());
    await fresh(seo, ["v2", "categories"]);
    const after = categories.result.current.data ?? [];
    expect(after.find((c) => c.id === first.id)).toMatchObject({
      budget: 400_000,
      order: expense.length - 1,
    });
    expect(after.find((c) => c.id === second.id)?.name).toBe("카페와 간식");
    const last = expense.at(-1);
    expect(after.find((c) => c.id === last?.id)?.order).toBe(0);
  });

  it("deletes a category and leaves its entries unsorted", async () => {
    as(seo);
    const gifts = await seo.actions.addCategory({ name: "선물", icon: "gift" });
    const entry = await seo.actions.addEntry(
      input({ name: "꽃다발", amount: 30_000, categoryId: gifts.id }),
    );
    await seo.actions.deleteCategory(gifts.id);
    const unsorted = await loaded(seo, useUnsorted);
    await waitFor(() =>
      expect(unsorted.result.current.data?.some((e) => e.id === entry.id)).toBe(true),
    );
  });

  it("changes a fixed cost, then deletes it", async () => {
    as(seo);
    const cost = await seo.actions.saveFixed({
      name: "통신비",
      amount: 55_000,
      frequency: "monthly",
      day: 5,
      who: "me",
      categoryId: null,
      auto: true,
    });
    const changed = await seo.actions.saveFixed({ ...cost, amount: 60_000, day: 7, who: "both" });
    expect(changed).toMatchObject({ id: cost.id, amount: 60_000, day: 7, who: "both", auto: true });
    await seo.actions.deleteFixed(cost.id);
    const fixed = await loaded(seo, useFixed);
    await waitFor(() =>
      expect(fixed.result.current.data?.some((f) => f.id === cost.id)).toBe(false),
    );
    await seo.actions.markAllNotifsRead();
  });

  it("recalculates amounts in a new household currency and restores them exactly", async () => {
    as(seo);
    const entry = await seo.actions.addEntry(input({ name: "택시", amount: 13_500 }));
    const list = await loaded(seo, () => useEntries(month));
    const shown = () => list.result.current.data?.find((e) => e.id === entry.id);

    await seo.actions.updateHousehold({ currency: "USD" });
    await fresh(seo, ["v2", "entries"]);
    await waitFor(() => expect(shown()?.original).toEqual({ amount: 13_500, currency: "KRW" }));
    expect(shown()?.amount).toBeLessThan(100);

    await seo.actions.updateHousehold({ currency: "KRW" });
    await fresh(seo, ["v2", "entries"]);
    await waitFor(() => expect(shown()).toMatchObject({ amount: 13_500, original: null }));
  });
});

describe("leaving", () => {
  it("signs out of the auth service, clears the token and the cache and leaves for the start page", async () => {
    const person = await signUp("leaver");
    as(person);
    await person.actions.createHousehold({ name: "혼자" });
    const left: string[] = [];
    const restore = setLeaveHooks({
      signOutOfAuthService: async () => {
        const { error } = await person.auth.signOut({ scope: "local" });
        if (error) throw error;
      },
      replacePage: (path) => left.push(path),
      isDesktopHost: () => false,
    });
    void person.actions.signOut();
    await waitFor(() => expect(left).toEqual(["/"]));
    restore();
    expect(person.client.getQueryData(["v2", "me"])).toBeUndefined();
    const me = await fetch(`${ORIGIN}/api/v2/me`, {
      headers: { Authorization: `Bearer ${person.token}` },
    });
    expect(me.status).toBe(401);
  });

  it("deletes the account for real, then leaves for the sign-in page in the desktop host", async () => {
    const person = await signUp("deleter");
    as(person);
    const left: string[] = [];
    const restore = setLeaveHooks({
      replacePage: (path) => left.push(path),
      isDesktopHost: () => true,
    });
    void person.actions.deleteAccount();
    await waitFor(() => expect(left).toEqual(["/login"]));
    restore();
    const me = await fetch(`${ORIGIN}/api/v2/me`, {
      headers: { Authorization: `Bearer ${person.token}` },
    });
    expect(me.status).toBe(401);
  });
});
