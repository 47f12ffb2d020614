"use client";

import { lazy, Suspense } from "react";

// Loaded beside the page rather than with it, so the settings route's first load stays
// that of the signed-in frame.
const SettingsRows = lazy(() =>
  import("./SettingsRows").then((module) => ({ default: module.SettingsRows })),
);

export function SettingsRowsSlot() {
  return (
    <Suspense fallback={null}>
      <SettingsRows />
    </Suspense>
  );
}
