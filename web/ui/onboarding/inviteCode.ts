/** An invite code is eight characters of A–Z and 0–9. */
export const CODE_LENGTH = 8;
export const INVITE_CODE_STORAGE_KEY = "bv:invite-code";

/** Upper case, then everything but A–Z and 0–9 removed. */
export function normaliseCode(text: string): string {
  return text.toUpperCase().replace(/[^A-Z0-9]/g, "");
}

export function isCompleteCode(text: string): boolean {
  return normaliseCode(text).length === CODE_LENGTH;
}

/**
 * Puts `inserted` into `code` at `position` (never beyond the code's end, so no
 * gaps), overwriting as many characters as it brings; the result is cut to eight.
 * Returns the new code and the index of the cell to focus next.
 */
export function insertIntoCode(
  code: string,
  position: number,
  inserted: string,
): { code: string; focus: number } {
  const p = Math.min(position, code.length);
  const next = (code.slice(0, p) + inserted + code.slice(p + inserted.length)).slice(
    0,
    CODE_LENGTH,
  );
  return { code: next, focus: clampCell(p + inserted.length) };
}

/** Cell indexes run from 0 to 7. */
export function clampCell(index: number): number {
  return Math.max(0, Math.min(CODE_LENGTH - 1, index));
}

/** Stores a code for the onboarding screen to pick up; storage failures are ignored. */
export function handOverCode(code: string): void {
  try {
    sessionStorage.setItem(INVITE_CODE_STORAGE_KEY, code);
  } catch {
    // Without storage the person types the code by hand.
  }
}

/** Reads and removes the handed-over code; only a complete one counts (else ""). */
export function takeHandedOverCode(): string {
  let stored: string | null = null;
  try {
    stored = sessionStorage.getItem(INVITE_CODE_STORAGE_KEY);
    sessionStorage.removeItem(INVITE_CODE_STORAGE_KEY);
  } catch {
    stored = null;
  }
  const code = normaliseCode(stored ?? "");
  return code.length === CODE_LENGTH ? code : "";
}

/** The code an invite address carries: its second path segment, percent-decoded. */
export function codeFromInvitePath(pathname: string, search = ""): string {
  const segment = pathname.split("/")[2] ?? "";
  let decoded = segment;
  try {
    decoded = decodeURIComponent(segment);
  } catch {
    decoded = segment;
  }
  if (decoded !== "") return decoded;
  // A host that cannot route "/invite/<code>" may pass the code as "?code=".
  return new URLSearchParams(search).get("code") ?? "";
}
