import type { Category, Entry, FixedCost, Household, MonthKey, Who } from "@/web/data/records";
import { dayKeyOf, monthDayOf, monthKeyOf, shiftMonth } from "@/web/ledger/calendar";
import {
  categoryTotals,
  dailySpending,
  fixedSpent,
  monthTotals,
  whoSplit,
} from "@/web/ledger/entryTotals";
import { remainingFixedCosts } from "@/web/ledger/fixedCosts";
import { type FixedPace, fixedPace, type MonthPace, monthPace } from "@/web/ledger/monthPace";

/** What one month's report is computed from; `previous` and `fixed` may still be loading. */
export interface ReportSources {
  month: MonthKey;
  now: Date;
  household: Household;
  categories: readonly Category[];
  entries: readonly Entry[];
  /** The month before's entries; undefined until they arrive. */
  previous: readonly Entry[] | undefined;
  /** The household's fixed costs; read only for the current month. */
  fixed: readonly FixedCost[] | undefined;
}

export interface ReportCategory {
  id: string;
  name: string;
  icon: string;
  spent: number;
  /** The category budget; 0 counts as none. */
  budget: number | null;
  /** Spent against its own budget, or against the largest budget (or spending) without one. */
  ratio: number;
  /** Spending above a non-zero budget, else 0. */
  over: number;
  /** Spent against the month's largest spending. */
  share: number;
}

export interface ReportUnsorted {
  count: number;
  amount: number;
  share: number;
}

export interface ReportOwner {
  who: Who;
  amount: number;
  percent: number;
}

export interface ReportData {
  isCurrent: boolean;
  budget: number | null;
  spent: number;
  pace: MonthPace;
  usedPercent: number | null;
  fixedPace: FixedPace | null;
  categories: ReportCategory[];
  unsorted: ReportUnsorted | null;
  who: ReportOwner[];
  saving: number;
  savingGoal: number | null;
  lastSaving: number | null;
  income: number;
  incomes: Entry[];
  empty: boolean;
}

const OWNER_ORDER: readonly Who[] = ["both", "me", "partner"];

/**
 * Whole percentages that add up to exactly 100 (largest remainder): each
 * amount gets the whole part of its share, and the points still missing go to
 * the largest fractional parts, earlier items first on a tie. A total of 0 or
 * less gives 0 everywhere.
 */
export function ownerPercents(amounts: readonly number[]): number[] {
  const total = amounts.reduce((sum, amount) => sum + amount, 0);
  if (total <= 0) return amounts.map(() => 0);
  const exact = amounts.map((amount) => (amount / total) * 100);
  const percents = exact.map(Math.floor);
  let missing = 100 - percents.reduce((sum, p) => sum + p, 0);
  const byRemainder = exact
    .map((value, index) => ({ index, rest: value - Math.floor(value) }))
    .sort((a, b) => b.rest - a.rest || a.index - b.index);
  for (const { index } of byRemainder) {
    if (missing <= 0) break;
    percents[index] = (percents[index] ?? 0) + 1;
    missing -= 1;
  }
  return percents;
}

/** The month report's figures, all from the month arithmetic. */
export function reportData(sources: ReportSources): ReportData {
  const { month, now, household, entries } = sources;
  const isCurrent = month === monthKeyOf(now);
  const budget = household.monthlyBudget;
  const totals = monthTotals(entries);
  const today = dayKeyOf(now);
  const due = isCurrent ? remainingFixedCosts(sources.fixed ?? [], today) : 0;
  const todaySpent = isCurrent ? (dailySpending(entries, month)[monthDayOf(today).d - 1] ?? 0) : 0;
  const pace = monthPace(month, now, budget, totals.spent, household.currency, due, todaySpent);
  const perCategory = categoryTotals(entries);

  const chosen = sources.categories
    .filter((category) => category.kind === "expense")
    .filter((category) => perCategory.has(category.id) || (category.budget ?? 0) !== 0)
    .map((category, index) => ({ category, index }))
    .sort((a, b) => a.category.order - b.category.order || a.index - b.index)
    .map(({ category }) => category);
  const unsortedAmount = perCategory.get("") ?? 0;
  const budgetOf = (category: Category) => (category.budget ? category.budget : null);
  const maxBudget = Math.max(0, ...chosen.map((category) => budgetOf(category) ?? 0));
  const maxSpent = Math.max(
    1,
    unsortedAmount,
    ...chosen.map((category) => perCategory.get(category.id) ?? 0),
  );
  const categories = chosen.map((category): ReportCategory => {
    const spent = perCategory.get(category.id) ?? 0;
    const own = budgetOf(category);
    return {
      id: category.id,
      name: category.name,
      icon: category.icon,
      spent,
      budget: own,
      ratio: spent / (own ?? (maxBudget || maxSpent)),
      over: own !== null && spent > own ? spent - own : 0,
      share: spent / maxSpent,
    };
  });

  const split = whoSplit(entries);
  const shared = household.members.length > 1;
  const owners = OWNER_ORDER.filter((who) => who === "me" || shared || split[who] > 0);
  const percents = ownerPercents(owners.map((who) => split[who]));

  return {
    isCurrent,
    budget,
    spent: totals.spent,
    pace,
    usedPercent: pace.used === null ? null : Math.round(100 * pace.used),
    fixedPace: fixedPace(pace, budget, totals.spent, fixedSpent(entries), due, todaySpent),
    categories,
    unsorted:
      totals.unsorted > 0
        ? { count: totals.unsorted, amount: unsortedAmount, share: unsortedAmount / maxSpent }
        : null,
    who: owners.map((who, index) => ({ who, amount: split[who], percent: percents[index] ?? 0 })),
    saving: totals.saving,
    savingGoal: household.savingGoal,
    lastSaving: sources.previous ? monthTotals(sources.previous).saving : null,
    income: totals.income,
    incomes: entries.filter((entry) => entry.kind === "income"),
    empty: entries.length === 0,
  };
}

export interface PaceLine {
  over: boolean;
  /** A text key: what the amount is. */
  label: "오늘 넘은 돈" | "오늘 쓸 수 있는 돈" | "이번 달 넘은 돈" | "이번 달 남은 돈";
  /** The distance between what was used and what was allowed, unsigned. */
  amount: number;
  /** The bar's filled fraction. */
  fill: number;
}

/** How the non-fixed spending stands against what the budget allows, as one line and a bar. */
export function paceLine(pace: FixedPace, isCurrent: boolean): PaceLine {
  const over = pace.used > pace.allowed;
  const label = isCurrent
    ? over
      ? "오늘 넘은 돈"
      : "오늘 쓸 수 있는 돈"
    : over
      ? "이번 달 넘은 돈"
      : "이번 달 남은 돈";
  const fill = pace.allowed > 0 ? Math.min(1, pace.used / pace.allowed) : pace.used > 0 ? 1 : 0;
  return { over, label, amount: Math.abs(pace.allowed - pace.used), fill };
}

/** The months the picker lists: from the current one back, at least 12 and down to the shown one. */
export function reportMonthChoices(current: MonthKey, shown: MonthKey): MonthKey[] {
  const months: MonthKey[] = [];
  for (let month = current; months.length < 12 || month >= shown; month = shiftMonth(month, -1)) {
    months.push(month);
  }
  return months;
}
