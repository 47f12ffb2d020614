"use client";

import { useSyncExternalStore } from "react";
import { THEME_STORAGE_KEY } from "@/web/ui/frame/themeScript";

export type ThemeChoice = "system" | "light" | "dark";
export const THEME_CHOICES: readonly ThemeChoice[] = ["system", "light", "dark"];

const listeners = new Set<() => void>();

function readStored(): ThemeChoice {
  try {
    const stored = window.localStorage.getItem(THEME_STORAGE_KEY);
    return stored === "light" || stored === "dark" ? stored : "system";
  } catch {
    return "system";
  }
}

function applyAttribute(choice: ThemeChoice): void {
  if (choice === "system") document.documentElement.removeAttribute("data-theme");
  else document.documentElement.setAttribute("data-theme", choice);
}

/**
 * Stores the device's theme ("system" removes the entry) and applies it to the
 * document. A storage failure is ignored: the attribute is set in any case.
 */
export function chooseTheme(choice: ThemeChoice): void {
  try {
    if (choice === "system") window.localStorage.removeItem(THEME_STORAGE_KEY);
    else window.localStorage.setItem(THEME_STORAGE_KEY, choice);
  } catch {
    // The page still shows the choice; it just is not remembered.
  }
  applyAttribute(choice);
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  // Another window of the application changed the theme: follow it.
  const onStorage = (event: StorageEvent) => {
    if (event.key !== THEME_STORAGE_KEY && event.key !== null) return;
    applyAttribute(readStored());
    listener();
  };
  listeners.add(listener);
  window.addEventListener("storage", onStorage);
  return () => {
    listeners.delete(listener);
    window.removeEventListener("storage", onStorage);
  };
}

/** The document's attribute is the truth: the root applies the stored theme before the first paint. */
function current(): ThemeChoice {
  const attribute = document.documentElement.getAttribute("data-theme");
  return attribute === "light" || attribute === "dark" ? attribute : "system";
}

/** The theme chosen on this device, following changes from other windows. */
export function useThemeChoice(): ThemeChoice {
  return useSyncExternalStore(subscribe, current, () => "system");
}
