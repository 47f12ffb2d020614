import { noonOf } from "../../ledger/calendar";
import type { DayKey } from "../records";

/**
 * Timestamp text of a local date and time of day ("HH:MM"). The sample's notices
 * and briefings are written in the device's zone, like the demo clock.
 */
export function localStamp(day: DayKey, time: string): string {
  const moment = noonOf(day);
  moment.setHours(Number(time.slice(0, 2)), Number(time.slice(3, 5)), 0, 0);
  return moment.toISOString();
}
