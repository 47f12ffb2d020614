"use client";

import { useEffect, useMemo } from "react";
import { currentMonthKey, useCategories, useEntries, useHousehold } from "@/web/data/source";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { buildCategoryView } from "./categoryView";
import { NarrowCategories } from "./NarrowCategories";
import { WideCategories } from "./WideCategories";

/** The household's expense categories with this month's spending, in either layout. */
export function Categories() {
  const wide = useIsWide();
  const household = useHousehold();
  const categories = useCategories();
  const entries = useEntries(currentMonthKey());
  const view = useMemo(
    () =>
      household.data && categories.data && entries.data
        ? buildCategoryView(household.data, categories.data, entries.data)
        : null,
    [household.data, categories.data, entries.data],
  );
  const failed = !view && (household.error || categories.error || entries.error);

  useEffect(() => {
    if (view || failed) markIntroContentReady();
  }, [view, failed]);

  const placeholder = failed ? (
    <LoadError
      retry={() => {
        household.retry();
        categories.retry();
        entries.retry();
      }}
    />
  ) : (
    <Skeleton rows={6} hero={false} />
  );
  return wide ? (
    <WideCategories view={view} placeholder={placeholder} />
  ) : (
    <NarrowCategories view={view} placeholder={placeholder} />
  );
}
