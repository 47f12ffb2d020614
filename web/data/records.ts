import type { IconName } from "../icons/isIconName";
import type {
  Category,
  DayKey,
  Entry,
  EntryKind,
  Household,
  LedgerFixedCost,
  Member,
  MonthKey,
  OriginalAmount,
  Who,
} from "../ledger/ledgerRecords";

/**
 * The household's records in the form every screen uses. The wire forms and
 * their mapping live in wire.ts; the records the ledger's pure helpers read
 * (entries, categories, the household) are declared beside them, in
 * web/ledger/ledgerRecords.ts, and are the same types here.
 */

export type {
  Category,
  DayKey,
  Entry,
  EntryKind,
  Household,
  Member,
  MonthKey,
  OriginalAmount,
  Who,
};

export interface Account {
  email: string;
  provider: "email" | "google";
}

export interface NotificationPrefs {
  partner: boolean;
  fixed: boolean;
  budget: boolean;
  briefing: boolean;
}
export type NotificationPrefKey = keyof NotificationPrefs;

export interface FixedCost extends LedgerFixedCost {
  id: string;
  name: string;
  who: Who;
  categoryId: string | null;
  /** The backend records the entry by itself on the due date. */
  auto: boolean;
  original: OriginalAmount | null;
}

export const NOTICE_KINDS = [
  "partner",
  "sort",
  "fixed",
  "budget",
  "join",
  "briefing",
  "system",
] as const;
export type NoticeKind = (typeof NOTICE_KINDS)[number];

export interface Notice {
  id: string;
  kind: NoticeKind;
  title: string;
  sub: string;
  /** Timestamp text. */
  at: string;
  read: boolean;
  /** Route of the screen it points to. */
  target: string | null;
}

export interface BriefingRun {
  text: string;
  strong?: true;
}

export interface BriefingParagraph {
  parts: BriefingRun[];
  evidence?: { label: string; href: string };
}

export type BriefingActionKind =
  | "setCategoryBudget"
  | "openFixed"
  | "openLedger"
  | "openSort"
  | "openReport";

export interface BriefingAction {
  id: string;
  icon: IconName;
  text: string;
  cta: string;
  primary: boolean;
  kind: BriefingActionKind;
  /** For "setCategoryBudget": `categoryId` and `amount`. */
  payload?: Record<string, unknown>;
  done: boolean;
}

export interface Briefing {
  id: string;
  /** "week" or "month". */
  kind: string;
  label: string;
  writtenAt: string;
  paragraphs: BriefingParagraph[];
  actions: BriefingAction[];
  /** The person's rating; null when not rated. */
  helpful: boolean | null;
}

/** A frequent entry offered by quick add. */
export interface Preset {
  name: string;
  amount: number;
  original: OriginalAmount | null;
  categoryId: string | null;
  who: Who;
}
