"use client";

import { useEffect } from "react";
import { useStore } from "zustand";
import { createStore } from "zustand/vanilla";
import { THEME_STORAGE_KEY } from "@/web/ui/frame/themeScript";

export type ThemeChoice = "system" | "light" | "dark";
export const THEME_CHOICES: readonly ThemeChoice[] = ["system", "light", "dark"];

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
 * The theme chosen on this device, as the document shows it. It starts as
 * "system", which pre-rendering shows and hydration expects; in a running page
 * it then takes what the root applied from storage before the first paint.
 */
const themeStore = createStore<{ choice: ThemeChoice }>()(() => ({ choice: "system" }));
if (typeof document !== "undefined") {
  const attribute = document.documentElement.getAttribute("data-theme");
  themeStore.setState({
    choice: attribute === "light" || attribute === "dark" ? attribute : "system",
  });
}

function showTheme(choice: ThemeChoice): void {
  applyAttribute(choice);
  themeStore.setState({ choice });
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
  showTheme(choice);
}

/** The theme chosen on this device, following changes from other windows while it is shown. */
export function useThemeChoice(): ThemeChoice {
  useEffect(() => {
    // Another window of the application changed the theme: follow it.
    const onStorage = (event: StorageEvent) => {
      if (event.key === THEME_STORAGE_KEY || event.key === null) showTheme(readStored());
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, []);
  return useStore(themeStore, (state) => state.choice);
}
