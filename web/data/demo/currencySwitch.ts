import type { DemoData } from "./demoData";

/** The currencies the sample can be re-expressed in. */
export const SWITCH_CURRENCIES = ["SGD", "USD", "JPY"] as const;
export type SwitchCurrency = (typeof SWITCH_CURRENCIES)[number];

/** Won per unit of the target currency, as far as the demo is concerned. */
function divisorOf(currency: SwitchCurrency): number {
  return currency === "JPY" ? 10 : 1000;
}

function divided(amount: number | null, divisor: number): number | null {
  return amount === null ? null : amount / divisor;
}

/**
 * The sample re-expressed in another currency: the household's budget and saving
 * goal, every entry and fixed-cost amount and every category budget are divided
 * (no budget stays none). Presets, notices and briefings keep their values.
 */
export function inCurrency(data: DemoData, currency: SwitchCurrency): DemoData {
  const divisor = divisorOf(currency);
  return {
    ...data,
    household: {
      ...data.household,
      currency,
      monthlyBudget: divided(data.household.monthlyBudget, divisor),
      savingGoal: divided(data.household.savingGoal, divisor),
    },
    entries: data.entries.map((entry) => ({ ...entry, amount: entry.amount / divisor })),
    fixed: data.fixed.map((cost) => ({ ...cost, amount: cost.amount / divisor })),
    categories: data.categories.map((category) => ({
      ...category,
      budget: divided(category.budget, divisor),
    })),
  };
}
