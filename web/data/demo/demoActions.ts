import { isIconName } from "../../icons/isIconName";
import { dayKeyOf, dayOfMonth } from "../../ledger/calendar";
import { CodedError } from "../apiError";
import type { Actions, EntryInput } from "../dataSource";
import { leaveHooks } from "../live/leaveHooks";
import type { Category, Entry, FixedCost, Household, OriginalAmount } from "../records";
import type { DemoData } from "./demoData";
import { simulatedLatency } from "./demoLatency";
import type { DemoStore } from "./demoStore";
import { nextOccurrence } from "./nextOccurrence";
import { restoreRemoved } from "./restoreRemoved";
import { ME_ID } from "./sampleMembers";

export interface DemoActionsSetup {
  store: DemoStore;
  /** The sample the page started with: what creating or joining a household yields. */
  sample: DemoData;
  /** The demo clock. */
  now(): Date;
}

/** The members of a patch that carry a value; an explicit undefined changes nothing. */
function defined<T extends object>(patch: T): Partial<T> {
  return Object.fromEntries(
    Object.entries(patch).filter(([, value]) => value !== undefined),
  ) as Partial<T>;
}

/** A patch without `currency`: the demo never converts, so the currency is not stored. */
function withoutCurrency<T extends { currency?: string }>(patch: T): Omit<T, "currency"> {
  const copy: T = { ...patch };
  delete copy.currency;
  return copy;
}

/** The amount as typed, when it was typed in a currency other than the household's. */
function originalOf(
  amount: number,
  currency: string | undefined,
  household: Household | null,
): OriginalAmount | null {
  return currency !== undefined && currency !== household?.currency ? { amount, currency } : null;
}

/** The device's time of day, "HH:MM": a new entry is stamped when it is typed in. */
function deviceTimeOfDay(): string {
  const clock = new Date();
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(clock.getHours())}:${pad(clock.getMinutes())}`;
}

/** Leaves the page for the public home page; the promise never settles. */
function leavePage(): Promise<void> {
  leaveHooks().closeSheetsForGood();
  window.location.assign("/");
  return new Promise<void>(() => {});
}

/**
 * The demo's actions: changes of entries, categories, fixed costs and the household
 * (and leaving) take a simulated 250 ms; notices, preferences and briefing marks
 * change at once. New ids share one counter across kinds, starting at 1001.
 */
export function createDemoActions({ store, sample, now }: DemoActionsSetup): Actions {
  let lastId = 1000;
  const newId = (letter: string) => `${letter}-${++lastId}`;
  const addedByClientId = new Map<string, Entry>();

  const mapEntries = (change: (entry: Entry) => Entry) =>
    store.setState((state) => ({ entries: state.entries.map(change) }));
  const mapCategories = (change: (category: Category) => Category) =>
    store.setState((state) => ({ categories: state.categories.map(change) }));
  const mapFixed = (change: (cost: FixedCost) => FixedCost) =>
    store.setState((state) => ({ fixed: state.fixed.map(change) }));
  const changeHousehold = (change: Partial<Household>) =>
    store.setState((state) =>
      state.household ? { household: { ...state.household, ...change } } : {},
    );
  /** One change: the category goes, its entries and fixed costs move to `toId`. */
  const removeCategory = (fromId: string, toId: string | null) =>
    store.setState((state) => ({
      categories: state.categories.filter((category) => category.id !== fromId),
      entries: state.entries.map((entry) =>
        entry.categoryId === fromId ? { ...entry, categoryId: toId } : entry,
      ),
      fixed: state.fixed.map((cost) =>
        cost.categoryId === fromId ? { ...cost, categoryId: toId } : cost,
      ),
    }));

  return {
    async addEntry(input) {
      await simulatedLatency();
      // A repeat of an add that already went through gives back the same entry.
      const earlier =
        input.clientId === undefined ? undefined : addedByClientId.get(input.clientId);
      if (earlier) return earlier;
      const { household } = store.getState();
      const entry: Entry = {
        id: newId("e"),
        kind: input.kind,
        name: input.name,
        memo: input.memo ?? "",
        amount: input.amount,
        categoryId: input.categoryId,
        who: input.who,
        recordedBy: ME_ID,
        date: input.date,
        time: deviceTimeOfDay(),
        fixedId: null,
        original: originalOf(input.amount, input.currency, household),
      };
      if (input.clientId !== undefined) addedByClientId.set(input.clientId, entry);
      store.setState((state) => ({ entries: [entry, ...state.entries] }));
      return entry;
    },

    async updateEntry(id, patch: Partial<EntryInput>) {
      await simulatedLatency();
      const change = defined(withoutCurrency(patch));
      mapEntries((entry) => (entry.id === id ? { ...entry, ...change } : entry));
    },

    async updateEntries(ids, patch) {
      await simulatedLatency();
      const targets = new Set(ids);
      const change = defined(patch);
      mapEntries((entry) => (targets.has(entry.id) ? { ...entry, ...change } : entry));
    },

    async deleteEntries(ids) {
      await simulatedLatency();
      const former = store.getState().entries;
      const removed = new Set(ids.filter((id) => former.some((entry) => entry.id === id)));
      store.setState((state) => ({
        entries: state.entries.filter((entry) => !removed.has(entry.id)),
      }));
      let undone = false;
      return async () => {
        if (undone) return;
        undone = true;
        await simulatedLatency();
        store.setState((state) => ({ entries: restoreRemoved(state.entries, former, removed) }));
      };
    },

    async setMonthlyBudget(amount) {
      await simulatedLatency();
      changeHousehold({ monthlyBudget: amount });
    },

    async setSavingGoal(amount) {
      await simulatedLatency();
      changeHousehold({ savingGoal: amount });
    },

    async updateHousehold(change) {
      await simulatedLatency();
      changeHousehold(defined(change));
    },

    async setMyName(name) {
      await simulatedLatency();
      const household = store.getState().household;
      if (!household) return;
      changeHousehold({
        members: household.members.map((member) =>
          member.isMe ? { ...member, name: name.trim() } : member,
        ),
      });
    },

    async setCategoryBudget(id, amount) {
      await simulatedLatency();
      mapCategories((category) =>
        category.id === id ? { ...category, budget: amount } : category,
      );
    },

    async renameCategory(id, name) {
      await simulatedLatency();
      mapCategories((category) => (category.id === id ? { ...category, name } : category));
    },

    async reorderCategories(ids) {
      await simulatedLatency();
      mapCategories((category) => {
        const index = ids.indexOf(category.id);
        return index < 0 ? category : { ...category, order: index };
      });
    },

    async addCategory(input) {
      await simulatedLatency();
      const kind = input.kind ?? "expense";
      const category: Category = {
        id: newId("c"),
        name: input.name,
        icon: isIconName(input.icon) ? input.icon : "tag",
        kind,
        budget: null,
        order: store.getState().categories.filter((other) => other.kind === kind).length,
      };
      store.setState((state) => ({ categories: [...state.categories, category] }));
      return category;
    },

    async mergeCategory(fromId, intoId) {
      await simulatedLatency();
      removeCategory(fromId, intoId);
    },

    async deleteCategory(id) {
      await simulatedLatency();
      removeCategory(id, null);
    },

    async saveFixed(input) {
      await simulatedLatency();
      const { household, fixed } = store.getState();
      const today = dayKeyOf(now());
      const fields = {
        name: input.name,
        amount: input.amount,
        frequency: input.frequency,
        day: input.day,
        who: input.who,
        categoryId: input.categoryId,
        auto: input.auto,
        original: originalOf(input.amount, input.currency, household),
      };
      const existing = fixed.find((cost) => cost.id === input.id);
      if (existing) {
        const saved: FixedCost = {
          ...existing,
          ...fields,
          nextDate:
            existing.day === input.day ? existing.nextDate : nextOccurrence(input.day, today),
          paid: existing.paid ?? false,
        };
        mapFixed((cost) => (cost.id === saved.id ? saved : cost));
        return saved;
      }
      const created: FixedCost = {
        id: newId("f"),
        ...fields,
        nextDate: nextOccurrence(input.day, today),
        paid: input.day < dayOfMonth(today),
      };
      store.setState((state) => ({ fixed: [...state.fixed, created] }));
      return created;
    },

    async deleteFixed(id) {
      await simulatedLatency();
      store.setState((state) => ({ fixed: state.fixed.filter((cost) => cost.id !== id) }));
    },

    async markNotifRead(id) {
      store.setState((state) => ({
        notifs: state.notifs.map((notice) =>
          notice.id === id ? { ...notice, read: true } : notice,
        ),
      }));
    },

    async markAllNotifsRead() {
      store.setState((state) => ({
        notifs: state.notifs.map((notice) => ({ ...notice, read: true })),
      }));
    },

    async setNotifPref(key, on) {
      store.setState((state) => ({ notifPrefs: { ...state.notifPrefs, [key]: on } }));
    },

    async rateBriefing(id, helpful) {
      store.setState((state) => ({
        briefings: state.briefings.map((briefing) =>
          briefing.id === id ? { ...briefing, helpful } : briefing,
        ),
      }));
    },

    async markBriefingActionDone(briefingId, actionId) {
      store.setState((state) => ({
        briefings: state.briefings.map((briefing) =>
          briefing.id === briefingId
            ? {
                ...briefing,
                actions: briefing.actions.map((action) =>
                  action.id === actionId ? { ...action, done: true } : action,
                ),
              }
            : briefing,
        ),
      }));
    },

    async createHousehold(input) {
      await simulatedLatency();
      const household: Household = {
        ...sample.household,
        name: input.name,
        monthlyBudget: input.monthlyBudget ? input.monthlyBudget : null,
        members: sample.household.members.filter((member) => member.isMe),
      };
      store.setState(() => ({ household }));
      return household;
    },

    async joinHousehold(inviteCode) {
      await simulatedLatency();
      if (inviteCode.toUpperCase() !== sample.household.inviteCode) {
        throw new CodedError("INVALID_INVITE_CODE");
      }
      const household = sample.household;
      store.setState(() => ({ household }));
      return household;
    },

    async signOut() {
      await simulatedLatency();
      return leavePage();
    },

    async deleteAccount() {
      await simulatedLatency();
      return leavePage();
    },
  };
}
