"use client";

import { lazy, Suspense } from "react";
import type { EntryKind } from "@/web/data/records";
import { currentMonthKey, useCategories, useEntries, useUnsorted } from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { useLedgerMonthKey } from "./ledgerMonth";

/*
 * The route loads only this: it starts the month's reads at once and fetches
 * the layout's code beside them, so the page's first load stays small and the
 * rows wait for neither in turn.
 */
const WideLedger = lazy(() => import("./WideLedger").then((m) => ({ default: m.WideLedger })));
const NarrowLedger = lazy(() =>
  import("./NarrowLedger").then((m) => ({ default: m.NarrowLedger })),
);
const KindList = lazy(() => import("./KindList").then((m) => ({ default: m.KindList })));

function Loading() {
  return (
    <PageBody>
      <Skeleton rows={5} hero={false} />
    </PageBody>
  );
}

/** Starts the reads the ledger screens show first; the query cache hands them on. */
function useStartReads(month: string) {
  useEntries(month);
  useCategories();
  useUnsorted();
}

/** The month ledger, switching live between its wide and narrow layouts. */
export function LedgerScreen() {
  const wide = useIsWide();
  useStartReads(useLedgerMonthKey((state) => state.month) ?? currentMonthKey());
  return <Suspense fallback={<Loading />}>{wide ? <WideLedger /> : <NarrowLedger />}</Suspense>;
}

/** One kind's list of the current month. */
export function KindScreen({ kind }: { kind: EntryKind }) {
  useStartReads(currentMonthKey());
  return (
    <Suspense fallback={<Loading />}>
      <KindList kind={kind} />
    </Suspense>
  );
}
