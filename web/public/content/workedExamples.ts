import { formatWon } from "../tools/wonInput";

/**
 * A worked daily-limit example of the public site, with every figure it states: what the
 * app shows on `day` of `month` for these amounts. The site's text check recomputes the
 * figures with the app's own arithmetic, so a page cannot state another limit than the app.
 */
export interface DailyLimitExample {
  month: `${number}-${number}`;
  day: number;
  budget: number;
  /** Spent this month, today's spending and the fixed costs already paid included. */
  spent: number;
  /** Fixed costs of the month still to be paid. */
  fixedDue: number;
  /** Spent today (not fixed costs). */
  todaySpent: number;
  left: number;
  /** Days left in the month, today included. */
  days: number;
  limit: number;
}

/** The features page on the budget: a November evening with the rent still to pay. */
export const BUDGET_PAGE_EXAMPLE: DailyLimitExample = {
  month: "2026-11",
  day: 14,
  budget: 3_000_000,
  spent: 740_000,
  fixedDue: 900_000,
  todaySpent: 20_000,
  left: 1_360_000,
  days: 17,
  limit: 81_100,
};

/** The monthly-budget guide's table: 10 March of a 31-day month. */
export const GUIDE_EXAMPLE: DailyLimitExample = {
  month: "2026-03",
  day: 10,
  budget: 1_000_000,
  spent: 400_000,
  fixedDue: 150_000,
  todaySpent: 20_000,
  left: 450_000,
  days: 22,
  limit: 21_300,
};

const won = (amount: number) => `${formatWon(amount)}원`;

const e = BUDGET_PAGE_EXAMPLE;
export const BUDGET_EXAMPLE_TEXT = `11월 예산 ${won(e.budget)} 중 ${e.day}일 저녁까지 ${won(e.spent)}을 썼고(오늘 쓴 ${won(e.todaySpent)} 포함), 25일에 나갈 월세 ${won(e.fixedDue)}이 남았다면 남은 돈은 ${won(e.left)}이에요. 하루 한도는 (${won(e.left)} + ${won(e.todaySpent)}) ÷ ${e.days}일을 100원 단위로 내린 ${won(e.limit)}이에요.`;
