"use client";

import { lazy, Suspense } from "react";
import { currentMonthKey, useCategories, useEntries, useHousehold } from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";

/*
 * The route loads only this: the three reads start at once and the screen's
 * code is fetched beside them, which keeps the page's first load small.
 */
const Categories = lazy(() => import("./Categories").then((m) => ({ default: m.Categories })));

/** Category management at /app/settings/categories. */
export function CategoriesScreen() {
  useHousehold();
  useCategories();
  useEntries(currentMonthKey());
  return (
    <Suspense
      fallback={
        <PageBody sub>
          <Skeleton rows={6} hero={false} />
        </PageBody>
      }
    >
      <Categories />
    </Suspense>
  );
}
