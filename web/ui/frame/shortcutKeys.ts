"use client";

import { useSyncExternalStore } from "react";

/** What the browser says about the system it runs on (the fields of `navigator` read here). */
export interface PlatformHints {
  platform?: string;
  userAgentData?: { platform?: string };
}

/**
 * Whether the system's shortcut modifier is Command: macOS and iOS (iPadOS reports itself as a
 * Mac). Everywhere else, the desktop host on Linux included, shortcuts take Control.
 */
export function usesCommandKey(hints: PlatformHints): boolean {
  const platform = hints.userAgentData?.platform || hints.platform || "";
  return /^(mac|iphone|ipad|ipod|ios)/i.test(platform);
}

/** A shortcut with the system's modifier as people see it on their keyboard: "⌘K" or "Ctrl+K". */
export function shortcutLabel(key: string, command: boolean): string {
  return command ? `⌘${key}` : `Ctrl+${key}`;
}

const noChanges = () => () => {};

/**
 * `shortcutLabel` for this system. The exported pages are rendered without a browser, with
 * Control; a Mac shows Command from its first render after hydration.
 */
export function useShortcutLabel(key: string): string {
  const command = useSyncExternalStore(
    noChanges,
    () => usesCommandKey(navigator as PlatformHints),
    () => false,
  );
  return shortcutLabel(key, command);
}
