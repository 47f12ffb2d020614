/**
 * The page side of the desktop host's bridge. Before any page script runs, the
 * host defines on `window` the flag `isDesktopHost` (exactly true) and
 * `bilvaroHost` with `invoke` and `listen`; a browser defines neither. Nothing
 * else crosses between page and host.
 */

/** What a host event handler receives; `payload` is the event's JSON value. */
export interface HostEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

interface HostBridge {
  /** Resolves with the command's JSON result; rejects with the host's error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Resolves with the operation that ends the subscription. */
  listen(event: string, handler: (event: HostEvent) => void): Promise<() => unknown>;
}

declare global {
  interface Window {
    isDesktopHost?: unknown;
    bilvaroHost?: HostBridge;
  }
}

/** Host commands and events the page uses. */
export const HOST_COMMANDS = {
  setTrayTitle: "set_tray_title",
  currentDeepLinks: "plugin:deep-link|get_current",
  openUrl: "plugin:opener|open_url",
} as const;

export const HOST_EVENTS = {
  trayNewEntry: "tray-new-entry",
  deepLinkNewUrl: "deep-link://new-url",
} as const;

/** Ends a subscription; safe to call more than once. */
export type Unlisten = () => void;

/** True exactly when the page runs in the desktop host. */
export function isDesktopHost(): boolean {
  return typeof window !== "undefined" && window.isDesktopHost === true;
}

function bridge(): HostBridge {
  const host = typeof window === "undefined" ? undefined : window.bilvaroHost;
  if (!host) throw new Error("desktop bridge unavailable");
  return host;
}

/** Sends a command to the host. Outside the desktop host it rejects. */
export async function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  return (await bridge().invoke(command, args)) as T;
}

/**
 * Subscribes to a host event. Outside the desktop host it rejects. The returned
 * operation ends the subscription; a failure to end it is dropped, as there is
 * nothing a page could do about it.
 */
export async function listen<T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
): Promise<Unlisten> {
  const stop = await bridge().listen(event, (received) => handler(received as HostEvent<T>));
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    try {
      void Promise.resolve(stop()).catch(() => {});
    } catch {
      // Already gone on the host side.
    }
  };
}
