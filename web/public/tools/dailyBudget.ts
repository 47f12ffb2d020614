import { dayOfMonth, daysInMonth, monthOfDay } from "@/web/ledger/calendar";
import type { DayKey } from "@/web/ledger/ledgerRecords";
import type { CalculatorView, FieldValues } from "./calculatorView";
import { dayOrToday } from "./localDay";
import { formatWon, parseWonInput } from "./wonInput";

export type DailyBudget = {
  /** Days left in the date's month, today included; at least 1. */
  left: number;
  /** What is left of the budget after fixed costs and spending; negative when over. */
  remaining: number;
  /** `remaining` spread over the days left, whole won; 0 when nothing is left. */
  perDay: number;
  /** Share of the budget already gone, 0 to 100 (100 for a budget of 0). */
  used: number;
};

/** The money left in the month divided by the days left, on `date`. */
export function dailyBudget(
  budget: number,
  fixed: number,
  spent: number,
  date: DayKey,
): DailyBudget {
  const left = Math.max(1, daysInMonth(monthOfDay(date)) - dayOfMonth(date) + 1);
  const remaining = budget - fixed - spent;
  const perDay = remaining > 0 ? Math.round(remaining / left) : 0;
  const used =
    budget === 0
      ? 100
      : Math.min(100, Math.max(0, Math.round(((budget - Math.max(remaining, 0)) / budget) * 100)));
  return { left, remaining, perDay, used };
}

/** The note under the result. */
export function dailyBudgetNote(
  { left, remaining }: DailyBudget,
  won: (n: number) => string,
): string {
  return remaining > 0
    ? `남은 돈 ${won(remaining)}원을 ${left}일로 나눠요.`
    : `예산을 ${won(-remaining)}원 넘었어요.`;
}

/** What the fields hold when the page opens; the date is the day the page is shown. */
export const DAILY_BUDGET_START = {
  budget: "3,000,000",
  fixed: "1,080,000",
  spent: "1,077,700",
} as const;

/** The calculator's result for its fields: budget, fixed, spent (typed amounts) and date. */
export function dailyBudgetView(values: FieldValues): CalculatorView {
  const result = dailyBudget(
    parseWonInput(values.budget ?? ""),
    parseWonInput(values.fixed ?? ""),
    parseWonInput(values.spent ?? ""),
    dayOrToday(values.date ?? ""),
  );
  return {
    figures: [
      { label: "하루 예산", amount: result.perDay, main: true },
      { label: `남은 돈 · ${result.left}일`, amount: result.remaining },
    ],
    first: result.used,
    note: dailyBudgetNote(result, formatWon),
  };
}
