"use client";

import { useEffect } from "react";
import { VITALS_URL } from "@/web/data/buildSettings";
import { sendMetric } from "./vitals";

/**
 * Reports the page's performance metrics when the build names a collector;
 * renders nothing. The measuring library is fetched only then, after the page
 * started, so builds without a collector never load it.
 */
export function VitalsReporter() {
  useEffect(() => {
    if (!VITALS_URL) return;
    let active = true;
    const report = (metric: { name: string; value: number; id: string }) =>
      sendMetric(VITALS_URL, metric, window.location.pathname);
    import("web-vitals")
      .then(({ onCLS, onFCP, onINP, onLCP, onTTFB }) => {
        if (!active) return;
        onCLS(report);
        onFCP(report);
        onINP(report);
        onLCP(report);
        onTTFB(report);
      })
      .catch(() => {});
    return () => {
      active = false;
    };
  }, []);
  return null;
}
