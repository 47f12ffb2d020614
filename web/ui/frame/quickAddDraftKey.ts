/**
 * Where quick add's input waits in this tab's session storage while the
 * person signs in again. On its own so that the frame can look for a draft
 * without loading the code that reads one.
 */
export const QUICK_ADD_DRAFT_KEY = "bv:quick-add-draft";
