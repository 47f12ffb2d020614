import { dayKeyOf } from "@/web/ledger/calendar";
import type { DayKey } from "@/web/ledger/ledgerRecords";

const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

/** A date field's value as a DayKey; an emptied (or unreadable) field counts as today. */
export function dayOrToday(value: string, now: () => Date = () => new Date()): DayKey {
  return DAY_KEY.test(value) ? value : dayKeyOf(now());
}

/** Today in Seoul: the date a page pre-rendered at build time starts with. */
export function seoulToday(now = new Date()): DayKey {
  return new Intl.DateTimeFormat("en-CA", { timeZone: "Asia/Seoul" }).format(now);
}
