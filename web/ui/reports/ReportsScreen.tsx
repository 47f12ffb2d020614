"use client";

import { lazy, Suspense, useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import type { Loadable } from "@/web/data/dataSource";
import type { Category, Entry, FixedCost, Household, MonthKey } from "@/web/data/records";
import {
  currentMonthKey,
  shiftMonth,
  useCategories,
  useEntries,
  useFixed,
  useHousehold,
} from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { monthFromQuery } from "./monthQuery";

/*
 * The route loads only this: it keeps the shown month, starts the month's reads
 * at once and fetches the layout's code (with the report arithmetic) beside
 * them, so the page's first load stays small and the figures wait for neither
 * in turn.
 */
const WideReport = lazy(() => import("./WideReport").then((m) => ({ default: m.WideReport })));
const NarrowReport = lazy(() =>
  import("./NarrowReport").then((m) => ({ default: m.NarrowReport })),
);

/** What both layouts draw from. */
export interface ReportView {
  month: MonthKey;
  /** The month after the shown one is not later than the current month. */
  canNext: boolean;
  setMonth(month: MonthKey): void;
  reads: ReportSourceReads;
}

export interface ReportSourceReads {
  household: Loadable<Household>;
  categories: Loadable<Category[]>;
  entries: Loadable<Entry[]>;
  /** The month before's entries: never waited for, their failure never shown. */
  previous: Loadable<Entry[]>;
  /** Needed only for the current month. */
  fixed: Loadable<FixedCost[]>;
}

/**
 * Writes the shown month into the address (`?month=`, none for the current
 * month) without a new history entry. While a sheet's own history entry is
 * being taken off (the month picker just closed), the address is written once
 * that step has landed, so it is not lost with the entry.
 */
function writeMonthQuery(month: MonthKey, current: MonthKey): void {
  const write = () => {
    const url = new URL(window.location.href);
    if (month === current) url.searchParams.delete("month");
    else url.searchParams.set("month", month);
    window.history.replaceState(window.history.state, "", url.pathname + url.search + url.hash);
  };
  const state: unknown = window.history.state;
  if (state && typeof state === "object" && "bvSheet" in state) {
    window.addEventListener("popstate", () => setTimeout(write, 0), { once: true });
  } else write();
}

/** Starts every read the month's report needs; the layouts compute the figures from them. */
function useReportSources(month: MonthKey): ReportSourceReads {
  return {
    household: useHousehold(),
    categories: useCategories(),
    entries: useEntries(month),
    previous: useEntries(shiftMonth(month, -1)),
    fixed: useFixed(),
  };
}

/** The earlier of two months (MonthKeys sort as text in calendar order). */
const earlier = (a: MonthKey, b: MonthKey): MonthKey => [a, b].sort()[0] ?? a;

/**
 * The window's layout, except while printing: the sheet is narrower than a
 * wide window, and switching layouts then would print the other layout's
 * loading state. The layout on screen is kept (it fits an A4 sheet) until
 * printing ends.
 */
function useLayoutIsWide(): boolean {
  const wide = useIsWide();
  const [printing, setPrinting] = useState(false);
  const kept = useRef(wide);
  useEffect(() => {
    // Committed at once, before the print layout changes the window's width.
    const before = () => flushSync(() => setPrinting(true));
    const after = () => setPrinting(false);
    window.addEventListener("beforeprint", before);
    window.addEventListener("afterprint", after);
    return () => {
      window.removeEventListener("beforeprint", before);
      window.removeEventListener("afterprint", after);
    };
  }, []);
  if (!printing) kept.current = wide;
  return kept.current;
}

function Loading() {
  return (
    <PageBody>
      <Skeleton rows={5} />
    </PageBody>
  );
}

/** The month report, switching live between its wide and narrow layouts. */
export function ReportsScreen() {
  const wide = useLayoutIsWide();
  const current = currentMonthKey();
  const [chosen, setChosen] = useState<MonthKey>(() =>
    typeof window === "undefined" ? current : monthFromQuery(window.location.search, current),
  );
  // Never a month after the current one, even when the clock moved on.
  const month = earlier(chosen, current);
  const setMonth = useCallback(
    (next: MonthKey) => {
      const shown = earlier(next, current);
      setChosen(shown);
      writeMonthQuery(shown, current);
    },
    [current],
  );
  const reads = useReportSources(month);
  const view: ReportView = { month, canNext: shiftMonth(month, 1) <= current, setMonth, reads };
  return (
    <Suspense fallback={<Loading />}>
      {wide ? <WideReport {...view} /> : <NarrowReport {...view} />}
    </Suspense>
  );
}
