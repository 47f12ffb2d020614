"use client";

import { useEffect, useRef } from "react";
import { isInsideModal, isTextEntry } from "./domChecks";
import { openQuickAdd, setUiFlags } from "./uiFlags";

/** True where "/" must lead to the ledger: outside it, or on its sorting inbox. */
export function searchNeedsLedger(path: string): boolean {
  return !path.startsWith("/app/ledger") || path.startsWith("/app/ledger/sort");
}

/**
 * The shell's document-wide shortcuts: Command-K / Control-K opens quick add
 * (keeping a request already open); "/" outside text entry and modal layers asks
 * the ledger to focus its search, going there first when needed.
 */
export function useShortcuts(path: string, goToLedger: () => void): void {
  const latest = useRef({ path, goToLedger });
  useEffect(() => {
    latest.current = { path, goToLedger };
  });

  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === "k") {
        event.preventDefault();
        openQuickAdd();
        return;
      }
      if (event.key !== "/" || event.metaKey || event.ctrlKey || event.altKey) return;
      const target = (event.target as Element | null) ?? document.activeElement;
      const focused = document.activeElement;
      if (isTextEntry(target) || isTextEntry(focused)) return;
      if (isInsideModal(target) || isInsideModal(focused)) return;
      event.preventDefault();
      setUiFlags({ searchFocusRequest: true });
      if (searchNeedsLedger(latest.current.path)) latest.current.goToLedger();
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);
}
