/**
 * Hands a pop-up's outcome to the window that opened it, over a broadcast
 * channel, or where there is none, over a local-storage write that other
 * windows of the origin observe. Only the state and two flags cross: never a
 * token.
 */
export interface GoogleResult {
  state: string;
  ok: boolean;
  cancelled: boolean;
}

const RESULT_CHANNEL = "bv:google-result";

function parseResult(text: unknown): GoogleResult | null {
  if (typeof text !== "string") return null;
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null) return null;
    const { state, ok, cancelled } = value as Record<string, unknown>;
    if (typeof state !== "string" || typeof ok !== "boolean" || typeof cancelled !== "boolean") {
      return null;
    }
    return { state, ok, cancelled };
  } catch {
    return null;
  }
}

export function postGoogleResult(result: GoogleResult): void {
  const text = JSON.stringify(result);
  if (typeof BroadcastChannel !== "undefined") {
    const channel = new BroadcastChannel(RESULT_CHANNEL);
    channel.postMessage(text);
    channel.close();
    return;
  }
  try {
    localStorage.setItem(RESULT_CHANNEL, text);
    localStorage.removeItem(RESULT_CHANNEL);
  } catch {
    // The opener then stops waiting when it regains the focus.
  }
}

/** Passes on every readable result; returns the operation that stops listening. */
export function listenGoogleResult(callback: (result: GoogleResult) => void): () => void {
  if (typeof BroadcastChannel !== "undefined") {
    const channel = new BroadcastChannel(RESULT_CHANNEL);
    channel.onmessage = (event: MessageEvent) => {
      const result = parseResult(event.data);
      if (result) callback(result);
    };
    return () => channel.close();
  }
  const onStorage = (event: StorageEvent) => {
    if (event.key !== RESULT_CHANNEL || event.newValue === null) return;
    const result = parseResult(event.newValue);
    if (result) callback(result);
  };
  window.addEventListener("storage", onStorage);
  return () => window.removeEventListener("storage", onStorage);
}
