"use client";

import { useSyncExternalStore } from "react";
import { createStore, type StoreApi } from "zustand/vanilla";

/** The document attribute that carries the start-up animation's phase. */
export const INTRO_ATTRIBUTE = "data-intro";
export const INTRO_STORAGE_KEY = "bv:intro";
export type IntroPhase = "playing" | "revealing";

/**
 * Runs before anything is drawn on signed-in pages: once per window session, and
 * never when reduced motion is asked for, marks the document as playing the intro.
 * Storage failures mean no intro.
 */
export const INTRO_SCRIPT = `try{if(!sessionStorage.getItem("${INTRO_STORAGE_KEY}")&&!matchMedia("(prefers-reduced-motion: reduce)").matches){sessionStorage.setItem("${INTRO_STORAGE_KEY}","1");document.documentElement.setAttribute("${INTRO_ATTRIBUTE}","playing")}}catch(e){}`;

let contentReady = false;
const readyWaiters = new Set<() => void>();

export function introPhase(): IntroPhase | null {
  if (typeof document === "undefined") return null;
  const value = document.documentElement.getAttribute(INTRO_ATTRIBUTE);
  return value === "playing" || value === "revealing" ? value : null;
}

/**
 * The phase as views follow it. Made on first use, from the attribute the start-up
 * script set before any module ran; the attribute stays, since the style sheets key
 * the animation on it.
 */
let phaseStore: StoreApi<{ phase: IntroPhase | null }> | null = null;
function phases(): StoreApi<{ phase: IntroPhase | null }> {
  phaseStore ??= createStore(() => ({ phase: introPhase() }));
  return phaseStore;
}

/** Sets (or with null removes) the phase and tells `useIntroDone` readers. */
export function setIntroPhase(phase: IntroPhase | null): void {
  if (phase === null) document.documentElement.removeAttribute(INTRO_ATTRIBUTE);
  else document.documentElement.setAttribute(INTRO_ATTRIBUTE, phase);
  phases().setState({ phase });
}

/** The home screen calls this when its data or its error is there; only the first call counts. */
export function markIntroContentReady(): void {
  if (contentReady) return;
  contentReady = true;
  for (const waiter of [...readyWaiters]) waiter();
  readyWaiters.clear();
}

/** Resolves when the content is ready. */
export function whenIntroContentReady(): Promise<void> {
  if (contentReady) return Promise.resolve();
  return new Promise((resolve) => readyWaiters.add(resolve));
}

const subscribe = (listener: () => void) => phases().subscribe(listener);

/**
 * True unless the start-up animation is playing; screens hold their own entrances until
 * then. Pre-rendered pages have no intro, and hydration starts from that.
 */
export function useIntroDone(): boolean {
  return useSyncExternalStore(
    subscribe,
    () => phases().getState().phase === null,
    () => true,
  );
}

/** For tests: forget that the content was ready, and read the phase afresh. */
export function resetIntroForTests(): void {
  contentReady = false;
  readyWaiters.clear();
  phaseStore = null;
}
