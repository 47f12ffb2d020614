import { useSyncExternalStore } from "react";
import type { DemoState } from "./demoData";
import type { DemoStore } from "./demoStore";

/** The store's current record; the calling component renders again on every change. */
export function useDemoState(store: DemoStore): DemoState {
  return useSyncExternalStore(store.subscribe, store.getState, store.getState);
}
