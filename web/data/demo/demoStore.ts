import { createStore, type StoreApi } from "zustand/vanilla";
import type { DemoState } from "./demoData";

/**
 * The demo's record. `setState` takes a recipe that sees the record as it is
 * at that moment and returns the members to replace; the record is replaced by
 * a copy, never changed in place, and every listener is told.
 */
export type DemoStore = StoreApi<DemoState>;

export function createDemoStore(initial: DemoState): DemoStore {
  return createStore<DemoState>()(() => initial);
}
