"use client";

import { lazy, Suspense } from "react";

// Loaded only where an address matches no page (and pre-rendered into the
// export's 404 page): this boundary sits in the root layout, so a static import
// would put the view into every page's first load. React's own lazy keeps the
// loader out of that first load too.
const NotFoundView = lazy(() =>
  import("@/web/ui/frame/NotFoundView").then((m) => ({ default: m.NotFoundView })),
);

/** Any address that matches no page (the export adds its own "noindex"). */
export default function NotFound() {
  return (
    <Suspense>
      <NotFoundView />
    </Suspense>
  );
}
