import type { LedgerEntry, LedgerFixedCost } from "./ledgerRecords";

let nextId = 1;

/** An expense of 10,000 on 2026-03-10 with a category, shared, unless overridden. */
export function entry(fields: Partial<LedgerEntry> = {}): LedgerEntry {
  return {
    id: `e${nextId++}`,
    kind: "expense",
    amount: 10_000,
    categoryId: "food",
    who: "both",
    date: "2026-03-10",
    fixedId: null,
    ...fields,
  };
}

/** An unpaid monthly cost of 50,000 due 2026-03-25, unless overridden. */
export function fixedCost(fields: Partial<LedgerFixedCost> = {}): LedgerFixedCost {
  const nextDate = fields.nextDate ?? "2026-03-25";
  return {
    amount: 50_000,
    frequency: "monthly",
    nextDate,
    paid: false,
    day: Number(nextDate.slice(8, 10)),
    ...fields,
  };
}
