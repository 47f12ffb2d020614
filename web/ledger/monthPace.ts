import { daysInMonth, monthKeyOf } from "./calendar";
import type { MonthKey } from "./ledgerRecords";

/**
 * Amount per day, rounded down to the currency's step (100 for won and yen, 0.01
 * otherwise), never negative, 0 for no days. The 1e-9 keeps an exact multiple
 * from losing a step to floating point (0.3 / 3 / 0.01 is 9.999999999999998).
 */
export function computeDailyLimit(amount: number, days: number, currency = "KRW"): number {
  if (days <= 0) return 0;
  const step = currency === "KRW" || currency === "JPY" ? 100 : 0.01;
  const steps = Math.floor(amount / days / step + 0.000000001);
  // Rounding to cents only removes noise such as 33.330000000000005.
  const value = Math.round(steps * step * 100) / 100;
  return Math.max(0, value);
}

export interface MonthPace {
  days: number;
  /** Today's day number in the current month; days + 1 for a past month; 0 for a future one. */
  today: number;
  daysLeft: number;
  /** Budget − spent − fixed costs still due; null without a budget; may be negative. */
  left: number | null;
  /** What may be spent per day from today on; null without a budget or for a past month. */
  dailyLimit: number | null;
  /** spent ÷ budget; null when the budget is null or 0. */
  used: number | null;
  /** Share of the month that has run, 0..1. */
  pace: number;
}

export function monthPace(
  month: MonthKey,
  now: Date,
  budget: number | null,
  spent: number,
  currency = "KRW",
  fixedDue = 0,
  todaySpent = 0,
): MonthPace {
  const days = daysInMonth(month);
  const current = monthKeyOf(now);
  let today = 0;
  if (month === current) today = now.getDate();
  else if (month < current) today = days + 1;

  const daysLeft = Math.max(0, days - Math.max(today, 0));
  const left = budget === null ? null : budget - spent - fixedDue;
  const inMonth = today >= 1 && today <= days;
  // Today's own spending is added back: the limit covers today and every day after.
  // Money already overspent stays overspent: a negative `left` gives a limit of 0
  // however much of the overspending happened today.
  const base = left === null ? null : inMonth && left >= 0 ? left + todaySpent : left;
  const span = inMonth ? daysLeft + 1 : daysLeft;
  const dailyLimit =
    base === null || today > days || span === 0 ? null : computeDailyLimit(base, span, currency);

  return {
    days,
    today,
    daysLeft,
    left,
    dailyLimit,
    used: budget ? spent / budget : null,
    pace: Math.min(1, Math.max(0, today) / days),
  };
}

export interface FixedPace {
  /** Fixed-cost money of the month: recorded plus still due. */
  fixed: number;
  /** Non-fixed spending the budget allows up to now. */
  allowed: number;
  /** Non-fixed spending so far. */
  used: number;
}

/**
 * In the current month it compares today's non-fixed spending with today's limit;
 * for other months, the month's non-fixed spending with the flexible budget
 * (all of it for a past month, none for a future one).
 */
export function fixedPace(
  pace: MonthPace,
  budget: number | null,
  spent: number,
  fixedSpentAmount: number,
  fixedDue: number,
  todaySpent = 0,
): FixedPace | null {
  if (budget === null) return null;
  const fixed = fixedSpentAmount + fixedDue;
  if (pace.today >= 1 && pace.today <= pace.days) {
    return { fixed, allowed: pace.dailyLimit ?? 0, used: todaySpent };
  }
  const flexible = Math.max(0, budget - fixed);
  const elapsed = Math.min(Math.max(pace.today, 0), pace.days);
  return {
    fixed,
    allowed: (flexible * elapsed) / pace.days,
    used: Math.max(0, spent - fixedSpentAmount),
  };
}
