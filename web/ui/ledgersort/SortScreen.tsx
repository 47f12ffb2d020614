"use client";

import { lazy, Suspense } from "react";
import { useCategories, useUnsorted } from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";

/*
 * The route loads only this: the reads start at once and the inbox's code is
 * fetched beside them, which keeps the page's first load small.
 */
const SortInbox = lazy(() => import("./SortInbox").then((m) => ({ default: m.SortInbox })));

/** The sorting inbox at /app/ledger/sort. */
export function SortScreen() {
  useUnsorted();
  useCategories();
  return (
    <Suspense
      fallback={
        <PageBody sub>
          <Skeleton rows={5} hero={false} />
        </PageBody>
      }
    >
      <SortInbox />
    </Suspense>
  );
}
