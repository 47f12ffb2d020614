import type { Entry, FixedCost, Household } from "@/web/data/records";
import {
  dayKeyOf,
  dayOfMonth,
  daysInMonth,
  monthKeyOf,
  parseMonthKey,
} from "@/web/ledger/calendar";
import { dailySpending, monthTotals, sumAmounts } from "@/web/ledger/entryTotals";
import { type FixedDueGroup, nextFixedDue, remainingFixedCosts } from "@/web/ledger/fixedCosts";
import { type MonthPace, monthPace } from "@/web/ledger/monthPace";

/**
 * What the home screen shows for the current month, computed once from the
 * household, the month's entries and the fixed costs, so that both layouts
 * show the same figures. Every figure comes from the ledger arithmetic; this
 * module only picks and combines them. Pure: the caller passes the data
 * source's clock.
 */
export interface HomeFigures {
  /** Month number, 1–12. */
  month: number;
  /** Days in the month. */
  days: number;
  /** Today's day number, clamped to 1..days. */
  today: number;
  currency: string;
  budget: number | null;
  spent: number;
  income: number;
  saving: number;
  pace: MonthPace;
  /** Day-to-day spending per day (fixed-cost entries left out); index 0 is day 1. */
  daily: number[];
  /** Today's element of `daily`. */
  todaySpent: number;
  /** The month's expenses dated today, in list order, fixed-cost entries included. */
  todayEntries: Entry[];
  todayTotal: number;
  upcoming: FixedDueGroup<FixedCost>;
  fixedTotal: number;
  unsorted: number;
}

export interface HomeInputs {
  household: Household;
  /** The current month's entries, in list order. */
  entries: readonly Entry[];
  fixed: readonly FixedCost[];
  /** The household's unsorted entries once loaded; until then the month's count stands in. */
  unsorted?: readonly Entry[];
  now: Date;
}

export function computeHomeFigures({
  household,
  entries,
  fixed,
  unsorted,
  now,
}: HomeInputs): HomeFigures {
  const monthKey = monthKeyOf(now);
  const todayKey = dayKeyOf(now);
  const days = daysInMonth(monthKey);
  const totals = monthTotals(entries);
  const daily = dailySpending(entries, monthKey);
  const todaySpent = daily[dayOfMonth(todayKey) - 1] ?? 0;
  const due = remainingFixedCosts(fixed, todayKey);
  const budget = household.monthlyBudget;
  const pace = monthPace(monthKey, now, budget, totals.spent, household.currency, due, todaySpent);
  const todayEntries = entries.filter(
    (entry) => entry.kind === "expense" && entry.date === todayKey,
  );
  return {
    month: parseMonthKey(monthKey).month,
    days,
    today: Math.min(days, Math.max(1, dayOfMonth(todayKey))),
    currency: household.currency,
    budget,
    spent: totals.spent,
    income: totals.income,
    saving: totals.saving,
    pace,
    daily,
    todaySpent,
    todayEntries,
    todayTotal: sumAmounts(todayEntries),
    upcoming: nextFixedDue(fixed),
    fixedTotal: sumAmounts(fixed),
    unsorted: unsorted ? unsorted.length : totals.unsorted,
  };
}

/** The hero amount: money left with a budget (may be negative), else money spent. */
export function heroAmount(figures: HomeFigures): number {
  return figures.budget === null ? figures.spent : (figures.pace.left ?? 0);
}

/** The largest of the day values, the daily limit and 1: what a full-height bar stands for. */
export function chartScale(figures: HomeFigures): number {
  return Math.max(1, figures.pace.dailyLimit ?? 0, ...figures.daily);
}

/**
 * A bar's height in pixels, or null for a day after today (no bar). Positive
 * values are at least `min` high so that a small day still shows.
 */
export function barHeight(figures: HomeFigures, day: number, full: number, min = 4): number | null {
  if (day > figures.today) return null;
  const value = figures.daily[day - 1] ?? 0;
  if (value <= 0) return 0;
  return Math.max(min, Math.round((value / chartScale(figures)) * full));
}

/** The narrow flow's 11 visible days around today (bars are built from day 1 to `end`). */
export function flowWindow(today: number, days: number): { start: number; end: number } {
  const start = Math.max(1, Math.min(today - 5, days - 10));
  return { start, end: Math.min(days, start + 10) };
}

/**
 * The days of the wide chart that carry a tick label, ascending: 1, 7, 14, 21,
 * 28, the last day and today, without those crowding today, and without 28
 * when it would crowd the month's end.
 */
export function chartTicks(days: number, today: number): number[] {
  const ticks = new Set<number>();
  for (const day of [1, 7, 14, 21, 28, days]) {
    if (day !== today && Math.abs(day - today) < 3) continue;
    if (day === 28 && days - 28 < 2 && today !== 28) continue;
    ticks.add(day);
  }
  ticks.add(today);
  ticks.add(days);
  return [...ticks].sort((a, b) => a - b);
}
