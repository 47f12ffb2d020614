"use client";

import { useEffect } from "react";
import { QUICK_ADD_PARAMETER } from "./quickAddAddress";
import { openQuickAdd } from "./uiFlags";

/**
 * Mounted inside the guard: an address with `?add` opens quick add for a new
 * entry once the person is signed in, and the parameter is taken off the
 * address so that a reload or a step back does not open it again.
 */
export function OpenQuickAddFromAddress() {
  useEffect(() => {
    const url = new URL(window.location.href);
    if (!url.searchParams.has(QUICK_ADD_PARAMETER)) return;
    url.searchParams.delete(QUICK_ADD_PARAMETER);
    window.history.replaceState(window.history.state, "", url);
    openQuickAdd();
  }, []);
  return null;
}
