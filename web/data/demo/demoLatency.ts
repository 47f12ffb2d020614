/** How long the demo pretends a change takes at the backend. */
export const DEMO_LATENCY_MS = 250;

export function simulatedLatency(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, DEMO_LATENCY_MS));
}
