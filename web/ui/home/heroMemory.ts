/**
 * The last hero amount shown for a household, kept in browser storage so that
 * the next visit rolls from it. Storage that cannot be read or written is
 * ignored: the hero then simply starts from nothing.
 */

export const HERO_KEY_PREFIX = "bv:home-hero:";

function storage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/** The stored amount when it was shown in `currency`, else null. */
export function readHeroMemory(householdId: string, currency: string): number | null {
  try {
    const text = storage()?.getItem(HERO_KEY_PREFIX + householdId);
    if (!text) return null;
    const stored: unknown = JSON.parse(text);
    if (typeof stored !== "object" || stored === null) return null;
    const { v, c } = stored as { v?: unknown; c?: unknown };
    return c === currency && typeof v === "number" && Number.isFinite(v) ? v : null;
  } catch {
    return null;
  }
}

export function writeHeroMemory(householdId: string, currency: string, value: number): void {
  try {
    storage()?.setItem(HERO_KEY_PREFIX + householdId, JSON.stringify({ v: value, c: currency }));
  } catch {
    // A full or refused storage only costs the next visit its roll.
  }
}
