/**
 * Where quick add's input waits in this tab's session storage while the
 * person signs in again. On its own so that the frame and the sign-in screen
 * can look for a draft without loading the code that reads one.
 */
export const QUICK_ADD_DRAFT_KEY = "bv:quick-add-draft";

/** Whether input put away when a session ended waits for the next sign-in. */
export function hasQuickAddDraft(): boolean {
  try {
    const raw = sessionStorage.getItem(QUICK_ADD_DRAFT_KEY);
    const value: unknown = raw === null ? null : JSON.parse(raw);
    return typeof value === "object" && value !== null;
  } catch {
    return false;
  }
}
