import type { Category, Entry, Household } from "@/web/data/records";
import { categoryTotals } from "@/web/ledger/entryTotals";

type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface CategoryRow {
  category: Category;
  spent: number;
  /** Budget minus spent; null without a budget. */
  left: number | null;
  /** Spent as a share of the budget (2 for any spending against a budget of 0); null without a budget. */
  used: number | null;
}

export interface CategoryView {
  rows: CategoryRow[];
  budget: number | null;
  allocated: number;
  /** Monthly budget minus what categories hold; below 0 when more is assigned. Null without a budget. */
  unallocated: number | null;
}

export function usedShare(spent: number, budget: number | null): number | null {
  if (budget === null) return null;
  if (budget > 0) return spent / budget;
  return spent > 0 ? 2 : 0;
}

/** The expense categories in order with this month's spending against their budgets. */
export function buildCategoryView(
  household: Household,
  categories: readonly Category[],
  entries: readonly Entry[],
): CategoryView {
  const totals = categoryTotals(entries);
  const rows = categories
    .filter((category) => category.kind === "expense")
    .sort((a, b) => a.order - b.order)
    .map((category) => {
      const spent = totals.get(category.id) ?? 0;
      const { budget } = category;
      return {
        category,
        spent,
        left: budget === null ? null : budget - spent,
        used: usedShare(spent, budget),
      };
    });
  let allocated = 0;
  for (const row of rows) allocated += row.category.budget ?? 0;
  const budget = household.monthlyBudget;
  return { rows, budget, allocated, unallocated: budget === null ? null : budget - allocated };
}

export const isOver = (row: CategoryRow) => row.left !== null && row.left < 0;

/** The assigned share of the allocation bar. */
export function allocationFill(view: Pick<CategoryView, "budget" | "allocated">): number {
  if (view.budget) return Math.min(1, view.allocated / view.budget);
  return view.allocated > 0 ? 1 : 0;
}

/** The allocation bar's name: what categories hold and, with a monthly budget, what is left to assign. */
export function allocationLabel(
  view: Pick<CategoryView, "allocated" | "unallocated">,
  money: (amount: number) => string,
  t: Translate,
): string {
  const a = money(view.allocated);
  return view.unallocated === null
    ? t("카테고리에 나눈 돈 {a}", { a })
    : t("카테고리에 나눈 돈 {a}, 안 나눈 돈 {b}", { a, b: money(Math.max(0, view.unallocated)) });
}

/** The row's progress bar name. */
export function barLabel(
  row: CategoryRow,
  name: string,
  money: (amount: number) => string,
  t: Translate,
): string {
  return row.used === null
    ? t("{name} 예산 없음, {spent} 씀", { name, spent: money(row.spent) })
    : t("{name} 예산의 {p}% 씀", { name, p: Math.round(100 * row.used) });
}

/**
 * The order rows show in: the one being dragged, else the one being saved, else
 * the server's; gone ids are dropped and new ones appended in server order.
 */
export function displayOrder(
  server: readonly string[],
  dragging: readonly string[] | null,
  saving: readonly string[] | null,
): string[] {
  const held = dragging ?? saving ?? server;
  const present = new Set(server);
  const shown = held.filter((id) => present.has(id));
  const seen = new Set(shown);
  return [...shown, ...server.filter((id) => !seen.has(id))];
}

/** The order with `id` moved to `index` (unchanged when it already stands there). */
export function moveTo(order: readonly string[], id: string, index: number): string[] {
  const rest = order.filter((other) => other !== id);
  const at = Math.max(0, Math.min(index, rest.length));
  return [...rest.slice(0, at), id, ...rest.slice(at)];
}

/** The dragged row's index: how many other rows have their middle above the pointer. */
export function dragIndex(pointerY: number, otherMiddles: readonly number[]): number {
  return otherMiddles.filter((middle) => middle < pointerY).length;
}

export const sameOrder = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((id, index) => id === b[index]);
