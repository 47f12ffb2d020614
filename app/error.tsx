"use client";

import { lazy, Suspense, useEffect } from "react";

// The block's code loads when a page fails, not with every page: this boundary
// sits in the root layout, so whatever it imports statically is in every page's
// first load. React's own lazy keeps the loader out of that first load too.
const ErrorBlock = lazy(() =>
  import("@/web/ui/frame/ErrorBlock").then((m) => ({ default: m.ErrorBlock })),
);

/** A render error below the root outside the signed-in frame: the error block, whose retry renders again. */
export default function ErrorPage({ error, reset }: { error: Error; reset: () => void }) {
  useEffect(() => {
    console.error(error);
  }, [error]);
  return (
    <main style={{ display: "grid", placeItems: "center", minHeight: "100dvh" }}>
      <Suspense>
        <ErrorBlock retry={reset} />
      </Suspense>
    </main>
  );
}
