import type { MonthKey } from "@/web/data/records";

const MONTH_KEY = /^\d{4}-(0[1-9]|1[0-2])$/;

/** The month a `?month=` query asks for: a well-formed month not after the current one. */
export function monthFromQuery(search: string, current: MonthKey): MonthKey {
  const asked = new URLSearchParams(search).get("month");
  return asked && MONTH_KEY.test(asked) && asked <= current ? asked : current;
}
