import { daysInMonth, monthKeyOf } from "@/web/ledger/calendar";
import { computeDailyLimit } from "@/web/ledger/monthPace";

/** The budget spread over every day of the month `now` falls in, in won (rounded down to 100). */
export function dailyAllowance(budget: number, now: Date): number {
  return computeDailyLimit(budget, daysInMonth(monthKeyOf(now)), "KRW");
}

/** Digits only, at most twelve; "" and 0 mean no budget. */
export function budgetFromText(text: string): number | null {
  const digits = text.replace(/\D/g, "").slice(0, 12);
  const value = digits === "" ? 0 : Number(digits);
  return value > 0 ? value : null;
}
