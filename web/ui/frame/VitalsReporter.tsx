"use client";

import { useEffect } from "react";
import { onCLS, onFCP, onINP, onLCP, onTTFB } from "web-vitals";
import { VITALS_URL } from "@/web/data/buildSettings";
import { sendMetric } from "./vitals";

/** Reports the page's performance metrics when the build names a collector; renders nothing. */
export function VitalsReporter() {
  useEffect(() => {
    if (!VITALS_URL) return;
    const report = (metric: { name: string; value: number; id: string }) =>
      sendMetric(VITALS_URL, metric, window.location.pathname);
    onCLS(report);
    onFCP(report);
    onINP(report);
    onLCP(report);
    onTTFB(report);
  }, []);
  return null;
}
