"use client";

import { lazy, Suspense } from "react";
import { useAccount, useFixed, useHousehold, useNotifPrefs } from "@/web/data/source";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";

/*
 * The route loads only this: the reads start at once and the screen's code is
 * fetched beside them, which keeps the page's first load that of the frame.
 */
const Settings = lazy(() => import("./Settings").then((m) => ({ default: m.Settings })));

/** The settings screen at /app/settings. */
export function SettingsScreen() {
  useHousehold();
  useAccount();
  useFixed();
  useNotifPrefs();
  return (
    <Suspense
      fallback={
        <PageBody sub>
          <Skeleton rows={6} hero={false} />
        </PageBody>
      }
    >
      <Settings />
    </Suspense>
  );
}
