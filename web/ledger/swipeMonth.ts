import { shiftMonth } from "./calendar";
import type { MonthKey } from "./ledgerRecords";

/** The part of a touch list the swipe reads (a DOM or React touch event's lists fit). */
interface Touches {
  readonly length: number;
  readonly [index: number]: { clientX: number; clientY: number } | undefined;
}

export interface SwipeHandlers {
  onTouchStart(event: { touches: Touches }): void;
  onTouchEnd(event: { changedTouches: Touches }): void;
}

/**
 * Touch handlers that change the month on a horizontal swipe: right for the
 * previous month, left for the next one when going forward is allowed. Only a
 * gesture begun with one finger counts, and only when it went at least
 * `minDistance` sideways and `ratio` times as far sideways as up or down.
 */
export function swipeMonth(
  month: MonthKey,
  canGoForward: boolean,
  onMonth: (month: MonthKey) => void,
  minDistance: number,
  ratio: number,
  enabled: boolean,
): SwipeHandlers {
  let start: { x: number; y: number } | null = null;
  return {
    onTouchStart(event) {
      const touch = event.touches[0];
      start =
        enabled && event.touches.length === 1 && touch
          ? { x: touch.clientX, y: touch.clientY }
          : null;
    },
    onTouchEnd(event) {
      const touch = event.changedTouches[0];
      const from = start;
      start = null;
      if (!enabled || !from || !touch) return;
      const dx = touch.clientX - from.x;
      const dy = touch.clientY - from.y;
      if (Math.abs(dx) < minDistance || Math.abs(dx) < ratio * Math.abs(dy)) return;
      if (dx > 0) onMonth(shiftMonth(month, -1));
      else if (canGoForward) onMonth(shiftMonth(month, 1));
    },
  };
}
