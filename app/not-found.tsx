"use client";

import dynamic from "next/dynamic";

// Loaded only where an address matches no page (and pre-rendered into the
// export's 404 page): this boundary sits in the root layout, so a static import
// would put the view into every page's first load.
const NotFoundView = dynamic(() =>
  import("@/web/ui/frame/NotFoundView").then((m) => m.NotFoundView),
);

/** Any address that matches no page (the export adds its own "noindex"). */
export default function NotFound() {
  return <NotFoundView />;
}
