import { clampDay, monthOfDay, shiftMonth } from "../../ledger/calendar";
import type { DayKey } from "../records";

/**
 * The next date on which a monthly item on `day` falls, seen from `today`: that
 * day of this month (lowered to the month's last day) when it is today or later,
 * else that day of the next month.
 */
export function nextOccurrence(day: number, today: DayKey): DayKey {
  const month = monthOfDay(today);
  const thisMonth = clampDay(month, day);
  return thisMonth >= today ? thisMonth : clampDay(shiftMonth(month, 1), day);
}
