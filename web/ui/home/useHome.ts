"use client";

import { useEffect, useMemo } from "react";
import type { Household } from "@/web/data/records";
import {
  currentMonthKey,
  now,
  useEntries,
  useFixed,
  useHousehold,
  useUnsorted,
} from "@/web/data/source";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { computeHomeFigures, type HomeFigures } from "./homeFigures";

/** Starts the reads home shows, so they run while the layout's code loads. */
export function useHomeReads() {
  const household = useHousehold();
  const entries = useEntries(currentMonthKey());
  const fixed = useFixed();
  const unsorted = useUnsorted();
  return { household, entries, fixed, unsorted };
}

export interface HomeState {
  figures: HomeFigures | null;
  household: Household | undefined;
  /** True when nothing is computed and one of the three needed reads failed. */
  failed: boolean;
  /** Loads the household, the month and the fixed costs again together. */
  retry(): void;
}

/**
 * The home figures, recomputed whenever the household, the month's entries,
 * the fixed costs or the unsorted list change; the date is read at that moment.
 * The unsorted list is optional: until it arrives the month's count stands in.
 */
export function useHome(): HomeState {
  const { household, entries, fixed, unsorted } = useHomeReads();
  const figures = useMemo(
    () =>
      household.data && entries.data && fixed.data
        ? computeHomeFigures({
            household: household.data,
            entries: entries.data,
            fixed: fixed.data,
            unsorted: unsorted.data,
            now: now(),
          })
        : null,
    [household.data, entries.data, fixed.data, unsorted.data],
  );
  const failed = figures === null && (household.error || entries.error || fixed.error);

  useEffect(() => {
    if (figures || failed) markIntroContentReady();
  }, [figures, failed]);

  return {
    figures,
    household: household.data,
    failed,
    retry: () => {
      household.retry();
      entries.retry();
      fixed.retry();
    },
  };
}
