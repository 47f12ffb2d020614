"use client";

import { lazy, Suspense, useState } from "react";
import { useBriefings } from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import type { BriefingState } from "./useBriefingScreen";

/*
 * The route loads only this: it starts the briefings' read at once, keeps the
 * selection and the busy mark across a switch of layout, and fetches the
 * layout's code beside the read, so the page's first load stays small.
 */
const WideBriefing = lazy(() =>
  import("./WideBriefing").then((m) => ({ default: m.WideBriefing })),
);
const NarrowBriefing = lazy(() =>
  import("./NarrowBriefing").then((m) => ({ default: m.NarrowBriefing })),
);

function Loading() {
  return (
    <PageBody>
      <Skeleton rows={3} />
    </PageBody>
  );
}

/** The written briefings, switching live between the wide and narrow layouts. */
export function BriefingScreen() {
  const wide = useIsWide();
  const list = useBriefings();
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [busyId, setBusyId] = useState<string | null>(null);
  const state: BriefingState = { list, selectedId, setSelectedId, busyId, setBusyId };
  return (
    <Suspense fallback={<Loading />}>
      {wide ? <WideBriefing {...state} /> : <NarrowBriefing {...state} />}
    </Suspense>
  );
}
