/** One measured page metric as the reporter sends it. */
export interface VitalsMetric {
  name: string;
  value: number;
  id: string;
}

/**
 * Sends one JSON text per metric to `url`: by beacon where available, else by a
 * POST that outlives the page. Without a URL it does nothing; failures are dropped.
 */
export function sendMetric(url: string, metric: VitalsMetric, path: string): void {
  if (!url) return;
  const body = JSON.stringify({
    name: metric.name,
    value: metric.value,
    id: metric.id,
    label: "web-vital",
    path,
  });
  try {
    if (typeof navigator !== "undefined" && typeof navigator.sendBeacon === "function") {
      if (navigator.sendBeacon(url, body)) return;
    }
    void fetch(url, {
      method: "POST",
      body,
      keepalive: true,
      headers: { "Content-Type": "application/json" },
    }).catch(() => {});
  } catch {
    // Measuring must never disturb the page.
  }
}
