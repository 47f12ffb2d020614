import type { IconName } from "../icons/isIconName";

/**
 * The records the pure ledger helpers read: entries, categories and the
 * household as every screen uses them, and the fields of fixed costs that the
 * month arithmetic reads (the data layer's full record carries these and more,
 * so it can be passed as it is). web/data/records.ts exports them with the
 * other records.
 */

/** Year and month, "2026-03"; string order is calendar order. */
export type MonthKey = string;
/** Year, month and day, "2026-03-09"; its first seven characters are its MonthKey. */
export type DayKey = string;

export type EntryKind = "expense" | "income" | "saving";
export type Who = "me" | "partner" | "both";

export interface LedgerEntry {
  id: string;
  kind: EntryKind;
  /** Positive, in the household currency; the kind gives the sign. */
  amount: number;
  categoryId: string | null;
  who: Who;
  date: DayKey;
  /** The fixed cost that produced the entry, if any. */
  fixedId: string | null;
}

export interface LedgerFixedCost {
  amount: number;
  /** "monthly", "weekly", "yearly"; any other value repeats daily. */
  frequency: string;
  nextDate: DayKey;
  /** This month's occurrence is already paid. */
  paid: boolean;
  /** Day of the month it falls on. */
  day: number;
}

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
