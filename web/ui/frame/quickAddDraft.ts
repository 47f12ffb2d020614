import { onSessionLost } from "@/web/data/auth/sessionLoss";
import type { EntryValues } from "@/web/ui/quickadd/quickAddRules";
import { QUICK_ADD_DRAFT_KEY as DRAFT_KEY } from "./quickAddDraftKey";

/*
 * What was typed in quick add when the session ended, kept in this tab's
 * session storage across the trip through sign-in. Only the person whose
 * session ended gets it back; anyone else signing in here removes it unseen.
 */

export interface QuickAddDraft {
  /** The entry being edited; absent for a new one. */
  editId?: string;
  values: EntryValues;
}

const KINDS: readonly string[] = ["expense", "income", "saving"];
const OWNERS: readonly string[] = ["both", "me", "partner"];

const typedSomething = (values: EntryValues) => values.name.trim() !== "" || values.amount > 0;

/**
 * While the sheet is open: when the session ends, the sheet's current values
 * (read through `values`) are put away if anything was typed. Returns the stop
 * for when the sheet closes.
 */
export function keepQuickAddDraft(
  editId: string | undefined,
  values: () => EntryValues | null,
): () => void {
  return onSessionLost((userId) => {
    const current = values();
    if (!current || !typedSomething(current)) return;
    try {
      sessionStorage.setItem(
        DRAFT_KEY,
        JSON.stringify({ userId, ...(editId ? { editId } : {}), values: current }),
      );
    } catch {
      // Without storage the input cannot outlive the page.
    }
  });
}

function storedDraft(): { userId?: unknown; editId?: unknown; values?: unknown } | null {
  try {
    const raw = sessionStorage.getItem(DRAFT_KEY);
    const value: unknown = raw === null ? null : JSON.parse(raw);
    return typeof value === "object" && value !== null ? value : null;
  } catch {
    return null;
  }
}

function asValues(value: unknown): EntryValues | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  const valid =
    typeof v.kind === "string" &&
    KINDS.includes(v.kind) &&
    typeof v.amount === "number" &&
    Number.isFinite(v.amount) &&
    v.amount >= 0 &&
    typeof v.currency === "string" &&
    (v.categoryId === null || typeof v.categoryId === "string") &&
    typeof v.who === "string" &&
    OWNERS.includes(v.who) &&
    typeof v.date === "string" &&
    /^\d{4}-\d{2}-\d{2}$/.test(v.date) &&
    typeof v.name === "string";
  return valid ? (v as unknown as EntryValues) : null;
}

/**
 * The input put away for `userId`, once: the stored draft is removed whoever
 * asks, and given only to the person it belongs to.
 */
export function takeQuickAddDraft(userId: string): QuickAddDraft | null {
  const draft = storedDraft();
  try {
    sessionStorage.removeItem(DRAFT_KEY);
  } catch {
    // Nothing stored that we could reach.
  }
  if (!draft || draft.userId !== userId) return null;
  const values = asValues(draft.values);
  if (!values) return null;
  return typeof draft.editId === "string" && draft.editId !== ""
    ? { editId: draft.editId, values }
    : { values };
}
