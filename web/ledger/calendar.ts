import type { DayKey, MonthKey } from "./ledgerRecords";

/**
 * Calendar helpers for the two date keys. "Local" is the device's time zone; no
 * function reads the clock: callers pass the data source's `now`.
 */

const pad2 = (n: number) => String(n).padStart(2, "0");

/** DayKey of a moment's local calendar date. */
export function dayKeyOf(moment: Date): DayKey {
  return `${moment.getFullYear()}-${pad2(moment.getMonth() + 1)}-${pad2(moment.getDate())}`;
}

/** MonthKey of a moment's local calendar month. */
export function monthKeyOf(moment: Date): MonthKey {
  return `${moment.getFullYear()}-${pad2(moment.getMonth() + 1)}`;
}

export function monthOfDay(day: DayKey): MonthKey {
  return day.slice(0, 7);
}

export function parseMonthKey(month: MonthKey): { year: number; month: number } {
  return { year: Number(month.slice(0, 4)), month: Number(month.slice(5, 7)) };
}

/** The MonthKey n months later (earlier for negative n), across year ends. */
export function shiftMonth(month: MonthKey, n: number): MonthKey {
  const { year, month: m } = parseMonthKey(month);
  const index = year * 12 + (m - 1) + n;
  const shiftedYear = Math.floor(index / 12);
  return `${String(shiftedYear).padStart(4, "0")}-${pad2(index - shiftedYear * 12 + 1)}`;
}

export function daysInMonth(month: MonthKey): number {
  const { year, month: m } = parseMonthKey(month);
  // Day 0 of the next month is the last day of this one; UTC keeps zones out of it.
  return new Date(Date.UTC(year, m, 0)).getUTCDate();
}

export function monthDayOf(day: DayKey): { m: number; d: number } {
  return { m: Number(day.slice(5, 7)), d: Number(day.slice(8, 10)) };
}

export function dayOfMonth(day: DayKey): number {
  return Number(day.slice(8, 10));
}

/** Local date-time of that date at 12:00:00. */
export function noonOf(day: DayKey): Date {
  const { year, month } = parseMonthKey(day);
  return new Date(year, month - 1, dayOfMonth(day), 12, 0, 0);
}

/**
 * The DayKey n days later. Computed at local noon, so a daylight-saving change
 * (never more than a few hours) cannot skip or repeat a date.
 */
export function shiftDay(day: DayKey, n: number): DayKey {
  const noon = noonOf(day);
  noon.setDate(noon.getDate() + n);
  return dayKeyOf(noon);
}

/** That day of that month, lowered to the month's last day when larger. */
export function clampDay(month: MonthKey, day: number): DayKey {
  return `${month}-${pad2(Math.min(day, daysInMonth(month)))}`;
}
