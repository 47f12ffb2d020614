import { moneyParts } from "@/web/ui/money/formatMoney";

/**
 * How the hero amount rolls from one value to another, digit by digit, like a
 * counter. Each digit position turns a reel of 0–9 written three times (30
 * cells) by at least one full turn; grouping commas and the parts around the
 * whole number (sign, prefix, fraction, suffix) stay still.
 */

export const REEL_CELLS = 30;
const BASE_MS = 760;
const STEP_MS = 90;
const SETTLE_EXTRA_MS = 60;

export type ReelSlot = { kind: "digit"; from: number; to: number; ms: number } | { kind: "comma" };

export interface ReelPlan {
  slots: ReelSlot[];
  /** When the number settles on the new value (the last reel has stopped). */
  settleMs: number;
}

function wholeDigits(value: number, currency: string): string {
  return moneyParts(value, currency).whole.replaceAll(",", "");
}

/**
 * The reels for a roll from `from` (null: no starting value, every reel starts
 * at 0) to `to`. Reel cells are numbered from 0 at the top; a slot moves from
 * cell `from` to cell `to`, and cell c shows the digit c mod 10.
 */
export function planReels(from: number | null, to: number, currency: string): ReelPlan {
  const newDigits = wholeDigits(to, currency);
  const oldDigits = from === null ? "0" : wholeDigits(from, currency);
  const width = Math.max(newDigits.length, oldDigits.length);
  const next = newDigits.padStart(width, "0");
  const prev = oldDigits.padStart(width, "0");
  const up = Math.abs(to) >= Math.abs(from ?? 0);
  const slots: ReelSlot[] = [];
  for (let k = 0; k < width; k += 1) {
    const o = Number(prev[k]);
    const n = Number(next[k]);
    const ms = BASE_MS + STEP_MS * k;
    if (up) slots.push({ kind: "digit", from: o, to: o + 10 + ((n - o + 10) % 10), ms });
    else slots.push({ kind: "digit", from: o + 20, to: o + 20 - 10 - ((o - n + 10) % 10), ms });
    const left = width - k - 1;
    if (left > 0 && left % 3 === 0) slots.push({ kind: "comma" });
  }
  return { slots, settleMs: BASE_MS + STEP_MS * width + SETTLE_EXTRA_MS };
}
