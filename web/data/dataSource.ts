import type {
  Account,
  Briefing,
  Category,
  DayKey,
  Entry,
  EntryKind,
  FixedCost,
  Household,
  MonthKey,
  Notice,
  NotificationPrefKey,
  NotificationPrefs,
  Preset,
  Who,
} from "./records";

/** What every read hook returns. */
export interface Loadable<T> {
  /** Present once known; stays while a refetch runs or after one failed. */
  data: T | undefined;
  /** Only while there is no data, a load is pending and no error was recorded. */
  loading: boolean;
  /** Only while there is no data and the last load failed. */
  error: boolean;
  /** Starts the load again. */
  retry(): void;
}

export interface EntryInput {
  kind: EntryKind;
  name: string;
  memo?: string;
  /** In `currency`, or the household currency when none is given. */
  amount: number;
  currency?: string;
  categoryId: string | null;
  who: Who;
  date: DayKey;
  /**
   * Names one new entry across repeats: a second add with the same id (a retry
   * after a lost answer) gives back the entry the first one made. A fresh id is
   * drawn when none is given; updates ignore it.
   */
  clientId?: string;
}

export interface EntriesPatch {
  categoryId?: string | null;
  who?: Who;
}

export interface CategoryInput {
  name: string;
  kind?: EntryKind;
  icon?: string;
}

export interface FixedCostInput {
  /** Absent for a new cost. */
  id?: string;
  name: string;
  amount: number;
  currency?: string;
  frequency: string;
  day: number;
  who: Who;
  categoryId: string | null;
  auto: boolean;
}

export interface HouseholdChange {
  name?: string;
  currency?: string;
}

/** Undoes a deletion; after one successful call further calls do nothing. */
export type Undo = () => Promise<void>;

/**
 * Every change a screen can make. All are asynchronous and throw the transport's
 * errors (or "NO_HOUSEHOLD") after undoing their at-once changes.
 */
export interface Actions {
  addEntry(input: EntryInput): Promise<Entry>;
  updateEntry(id: string, patch: Partial<EntryInput>): Promise<void>;
  updateEntries(ids: readonly string[], patch: EntriesPatch): Promise<void>;
  deleteEntries(ids: readonly string[]): Promise<Undo>;
  setMonthlyBudget(amount: number): Promise<void>;
  setSavingGoal(amount: number | null): Promise<void>;
  setCategoryBudget(id: string, amount: number | null): Promise<void>;
  addCategory(input: CategoryInput): Promise<Category>;
  renameCategory(id: string, name: string): Promise<void>;
  mergeCategory(fromId: string, intoId: string): Promise<void>;
  deleteCategory(id: string): Promise<void>;
  reorderCategories(ids: readonly string[]): Promise<void>;
  saveFixed(input: FixedCostInput): Promise<FixedCost>;
  deleteFixed(id: string): Promise<void>;
  markNotifRead(id: string): Promise<void>;
  markAllNotifsRead(): Promise<void>;
  setNotifPref(key: NotificationPrefKey, on: boolean): Promise<void>;
  updateHousehold(change: HouseholdChange): Promise<void>;
  /** The signed-in person's display name, the one the partner sees (trimmed, 1–40 characters). */
  setMyName(name: string): Promise<void>;
  createHousehold(input: { name: string; monthlyBudget?: number }): Promise<Household>;
  joinHousehold(inviteCode: string): Promise<Household>;
  /** Leaves the page; does not return normally. */
  signOut(): Promise<void>;
  deleteAccount(): Promise<void>;
  rateBriefing(id: string, helpful: boolean | null): Promise<void>;
  markBriefingActionDone(briefingId: string, actionId: string): Promise<void>;
}

/** The contract every screen reads and changes data through. */
export interface DataSource {
  /** The source's clock: the device clock live, a fixed moment in the demo. */
  now(): Date;
  useHousehold(): Loadable<Household>;
  useAccount(): Loadable<Account>;
  useNotifPrefs(): Loadable<NotificationPrefs>;
  useEntries(month: MonthKey): Loadable<Entry[]>;
  useUnsorted(): Loadable<Entry[]>;
  useSearch(text: string): Loadable<Entry[]>;
  usePresets(): Loadable<Preset[]>;
  useMonthSpent(month: MonthKey): Loadable<number>;
  useCategories(): Loadable<Category[]>;
  useFixed(): Loadable<FixedCost[]>;
  useNotifs(): Loadable<Notice[]>;
  useBriefings(): Loadable<Briefing[]>;
  /** The ids of entries whose writes wait for the network (shown as pending). */
  useQueuedEntryIds(): ReadonlySet<string>;
  useActions(): Actions;
}
