"use client";

import { lazy, Suspense } from "react";
import { useCategories, useFixed } from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";

/*
 * The route loads only this: both reads start at once and the screen's code is
 * fetched beside them, which keeps the page's first load small.
 */
const FixedCosts = lazy(() => import("./FixedCosts").then((m) => ({ default: m.FixedCosts })));

/** Fixed-cost management at /app/settings/fixed. */
export function FixedScreen() {
  useFixed();
  useCategories();
  return (
    <Suspense
      fallback={
        <PageBody sub>
          <Skeleton rows={4} hero={false} />
        </PageBody>
      }
    >
      <FixedCosts />
    </Suspense>
  );
}
