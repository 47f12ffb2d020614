"use client";

import { useEffect, useRef } from "react";

/**
 * The page-wide sheet back-stack. Every open layer owns one history entry marked
 * `bvSheet`, so Back (browser button, system gesture) closes the top layer. A
 * layer closed by other means takes its own entry away with one `history.back()`,
 * and the ignore counter pairs that step with the history event it causes, so a
 * hand-closed layer never closes a second one.
 */
interface StackEntry {
  close(): void;
}

const stack: StackEntry[] = [];
let ignoreSteps = 0;
let leaving = false;
let listening = false;
let settledWaiters: (() => void)[] = [];

function carriesSheetMark(state: unknown): boolean {
  return (
    typeof state === "object" && state !== null && (state as { bvSheet?: unknown }).bvSheet === true
  );
}

function onHistoryBack(): void {
  if (leaving) return;
  if (ignoreSteps > 0) {
    ignoreSteps -= 1;
    if (ignoreSteps === 0) runSettledWaiters();
    return;
  }
  // The top layer's entry is already gone; close the layer.
  stack.pop()?.close();
}

function runSettledWaiters(): void {
  const waiters = settledWaiters;
  settledWaiters = [];
  for (const waiter of waiters) waiter();
}

/**
 * Runs `callback` once the history steps the back-stack took itself have
 * happened (at once when there are none), so that a navigation right after a
 * layer closed by hand is not undone by that layer's pending step back.
 */
export function whenHistorySettled(callback: () => void): void {
  if (ignoreSteps === 0 || leaving) callback();
  else settledWaiters.push(callback);
}

function listenOnce(): void {
  if (listening) return;
  listening = true;
  window.addEventListener("popstate", onHistoryBack);
}

/** Registers an opened layer; the returned operation is its close by other means. */
function openSheet(entry: StackEntry): () => void {
  listenOnce();
  stack.push(entry);
  const state = window.history.state;
  const base = typeof state === "object" && state !== null ? state : {};
  window.history.pushState({ ...base, bvSheet: true }, "");
  return () => {
    const index = stack.lastIndexOf(entry);
    // Not there any more: Back closed it, and its entry went with that step.
    if (index < 0) return;
    stack.splice(index, 1);
    if (leaving) return;
    if (carriesSheetMark(window.history.state)) {
      ignoreSteps += 1;
      window.history.back();
    }
  };
}

/**
 * Gives the calling layer its own history entry while it is mounted: Back calls
 * the latest `onClose`; unmounting for any other reason removes the entry.
 */
export function useSheetHistory(onClose: () => void): void {
  const latest = useRef(onClose);
  useEffect(() => {
    latest.current = onClose;
  });
  useEffect(() => openSheet({ close: () => latest.current() }), []);
}

/** `useSheetHistory` as an element; renders nothing. */
export function SheetHistory({ onClose }: { onClose: () => void }): null {
  useSheetHistory(onClose);
  return null;
}

/**
 * Sign-out is about to replace the page: from now on layers that close leave
 * history alone and Back closes no layer. There is no way back for this page.
 */
export function closeSheetsForGood(): void {
  leaving = true;
}

/** Clears the page-wide state; for tests only. */
export function resetSheetHistoryForTests(): void {
  stack.length = 0;
  ignoreSteps = 0;
  settledWaiters = [];
  leaving = false;
}
