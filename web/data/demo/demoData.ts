import type {
  Account,
  Briefing,
  Category,
  Entry,
  FixedCost,
  Household,
  Notice,
  NotificationPrefs,
  Preset,
} from "../records";

/** What the demo keeps and changes while the page lives. */
export interface DemoState {
  /** Null while the account has no household; the sample always starts with one. */
  household: Household | null;
  /** Newest first. */
  entries: Entry[];
  categories: Category[];
  fixed: FixedCost[];
  notifs: Notice[];
  notifPrefs: NotificationPrefs;
  briefings: Briefing[];
}

/** A whole demo sample: the changeable state plus what never changes. */
export interface DemoData extends DemoState {
  household: Household;
  account: Account;
  presets: Preset[];
}
