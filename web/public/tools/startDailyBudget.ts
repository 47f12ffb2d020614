import { dayKeyOf } from "@/web/ledger/calendar";
import { startCalculator } from "./calculatorIsland";
import { dailyBudgetView } from "./dailyBudget";

/**
 * The daily-budget page's script. The page was rendered with its build date;
 * the date moves to the device's own unless the visitor already changed it.
 */
const root = document.querySelector<HTMLElement>('[data-calculator="daily-budget"]');
if (root) {
  const date = root.querySelector<HTMLInputElement>('input[data-field="date"]');
  if (date && date.value === date.defaultValue) date.value = dayKeyOf(new Date());
  startCalculator(root, dailyBudgetView);
}
