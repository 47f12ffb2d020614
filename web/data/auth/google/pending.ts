/**
 * The Google sign-in this page started, kept until Google's answer arrives. It
 * binds the answer to the attempt: an answer counts only with the same `state`,
 * and only within ten minutes of the start.
 */
export type GoogleMode = "popup" | "redirect";

export interface PendingGoogle {
  state: string;
  /** The raw nonce; Google saw only its hash. */
  nonce: string;
  mode: GoogleMode;
  /** Start time, milliseconds since the epoch. */
  at: number;
}

const PENDING_KEY = "bv:google-pending";
export const PENDING_LIFETIME_MS = 600_000;

/** Stores the attempt; throws when storage fails, as the attempt could never finish. */
export function savePendingGoogle(state: string, nonce: string, mode: GoogleMode): void {
  const record: PendingGoogle = { state, nonce, mode, at: Date.now() };
  localStorage.setItem(PENDING_KEY, JSON.stringify(record));
}

function parse(text: string | null): PendingGoogle | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null) return null;
    const { state, nonce, mode, at } = value as Record<string, unknown>;
    if (typeof state !== "string" || typeof nonce !== "string" || typeof at !== "number") {
      return null;
    }
    if (mode !== "popup" && mode !== "redirect") return null;
    return { state, nonce, mode, at };
  } catch {
    return null;
  }
}

/**
 * The attempt that `state` answers. A record with another state stays for its
 * own answer; a matching one is used up, and honoured only while it is fresh.
 */
export function readPendingGoogle(state: string | null | undefined): PendingGoogle | null {
  if (!state) return null;
  try {
    const record = parse(localStorage.getItem(PENDING_KEY));
    if (!record || record.state !== state) return null;
    localStorage.removeItem(PENDING_KEY);
    return Date.now() - record.at < PENDING_LIFETIME_MS ? record : null;
  } catch {
    return null;
  }
}
