import type { DemoState } from "./demoData";

export interface DemoStore {
  /** The current record; replaced, never changed in place. */
  getState(): DemoState;
  /**
   * Replaces the record by a copy with the members the recipe returns and tells
   * every listener. The recipe sees the record as it is at that moment.
   */
  update(recipe: (state: DemoState) => Partial<DemoState>): void;
  /** Returns the operation that stops the listening. */
  subscribe(listener: () => void): () => void;
}

export function createDemoStore(initial: DemoState): DemoStore {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    getState: () => state,
    update(recipe) {
      state = { ...state, ...recipe(state) };
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}
