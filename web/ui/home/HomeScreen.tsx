"use client";

import { lazy, Suspense, useEffect } from "react";
import { LoadError } from "@/web/ui/frame/LoadError";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { useHome } from "./useHome";

/*
 * The route loads only this: the reads start at once and the layout's code is
 * fetched beside them, so the page's first load stays small.
 */
const loadWide = () => import("./WideHome");
const loadNarrow = () => import("./NarrowHome");
const WideHome = lazy(() => loadWide().then((m) => ({ default: m.WideHome })));
const NarrowHome = lazy(() => loadNarrow().then((m) => ({ default: m.NarrowHome })));

function Loading() {
  return (
    <PageBody>
      <Skeleton rows={4} />
    </PageBody>
  );
}

/** The home dashboard at /app: the current month at a glance, in a wide and a narrow layout. */
export function HomeScreen() {
  const wide = useIsWide();
  const { figures, household, failed, retry } = useHome();
  useEffect(() => {
    void (wide ? loadWide() : loadNarrow());
  }, [wide]);
  if (!figures || !household) {
    return failed ? (
      <PageBody>
        <LoadError retry={retry} />
      </PageBody>
    ) : (
      <Loading />
    );
  }
  return (
    <Suspense fallback={<Loading />}>
      {wide ? (
        <WideHome figures={figures} household={household} />
      ) : (
        <NarrowHome figures={figures} household={household} />
      )}
    </Suspense>
  );
}
