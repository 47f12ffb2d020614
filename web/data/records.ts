import type {
  DayKey,
  EntryKind,
  LedgerEntry,
  LedgerFixedCost,
  MonthKey,
  Who,
} from "../ledger/ledgerRecords";
import type { IconName } from "../ui/icons/isIconName";

/**
 * The household's records in the form every screen uses. The wire forms and
 * their mapping live in wire.ts.
 */

export type { DayKey, EntryKind, MonthKey, Who };

/** An amount as typed in a currency other than the household's. */
export interface OriginalAmount {
  amount: number;
  currency: string;
}

export interface Member {
  id: string;
  name: string;
  /** The signed-in person. */
  isMe: boolean;
  /** The household's creator, where known. */
  isOwner?: boolean;
  joinedAt: DayKey;
}

export interface Household {
  id: string;
  name: string;
  currency: string;
  inviteCode: string;
  createdAt: DayKey;
  /** Null when no budget is set (the backend's 0 included). */
  monthlyBudget: number | null;
  savingGoal: number | null;
  /** At most two; the signed-in member first. */
  members: Member[];
}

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

export interface Entry extends LedgerEntry {
  name: string;
  memo: string;
  /** Member id of who typed the entry in. */
  recordedBy: string;
  /** "HH:MM" or null. */
  time: string | null;
  /** Present only as a non-empty list, on unsorted expenses. */
  suggestedCategoryIds?: string[];
  original: OriginalAmount | null;
}

export interface Category {
  id: string;
  name: string;
  icon: IconName;
  kind: EntryKind;
  budget: number | null;
  /** Position within its kind, from 0. */
  order: number;
}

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
