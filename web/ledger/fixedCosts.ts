import { daysInMonth } from "./calendar";
import { sumAmounts } from "./entryTotals";
import type { DayKey, LedgerFixedCost } from "./ledgerRecords";

const DAY_MS = 86_400_000;

/** Pure calendar step: the key as midnight UTC plus whole days, so no zone can interfere. */
function addUtcDays(day: DayKey, n: number): DayKey {
  return new Date(Date.parse(`${day}T00:00:00Z`) + n * DAY_MS).toISOString().slice(0, 10);
}

/**
 * Money fixed costs will still take from today (inclusive) to the end of today's
 * month. Monthly and yearly costs count once when unpaid and due in that range;
 * weekly and daily ones count every occurrence left, from today when their next
 * date has passed.
 */
export function remainingFixedCosts(costs: readonly LedgerFixedCost[], today: DayKey): number {
  const month = today.slice(0, 7);
  const end = `${month}-${String(daysInMonth(month)).padStart(2, "0")}`;
  let total = 0;
  for (const cost of costs) {
    if (cost.frequency === "monthly" || cost.frequency === "yearly") {
      if (!cost.paid && today <= cost.nextDate && cost.nextDate <= end) total += cost.amount;
      continue;
    }
    const step = cost.frequency === "weekly" ? 7 : 1;
    for (let date = cost.nextDate < today ? today : cost.nextDate; date <= end; ) {
      total += cost.amount;
      date = addUtcDays(date, step);
    }
  }
  return total;
}

export interface FixedDueGroup<T extends LedgerFixedCost = LedgerFixedCost> {
  /** Day number of the next unpaid costs; null when every cost is paid. */
  day: number | null;
  items: T[];
  total: number;
  count: number;
  paidCount: number;
}

/** The unpaid costs of the earliest day number (only the day number counts, not the month). */
export function nextFixedDue<T extends LedgerFixedCost>(costs: readonly T[]): FixedDueGroup<T> {
  // Array sort is stable: costs on the same day keep list order.
  const unpaid = costs.filter((cost) => !cost.paid).sort((a, b) => a.day - b.day);
  const day = unpaid[0]?.day ?? null;
  const items = day === null ? [] : unpaid.filter((cost) => cost.day === day);
  return {
    day,
    items,
    total: sumAmounts(items),
    count: costs.length,
    paidCount: costs.length - unpaid.length,
  };
}
