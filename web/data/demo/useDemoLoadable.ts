import { useMemo } from "react";
import type { Loadable } from "../dataSource";
import type { ForcedState } from "./switches";

// The demo has nothing to load again.
const ignoreRetry = () => {};
const LOADING: Loadable<never> = {
  data: undefined,
  loading: true,
  error: false,
  retry: ignoreRetry,
};
const FAILED: Loadable<never> = {
  data: undefined,
  loading: false,
  error: true,
  retry: ignoreRetry,
};

/**
 * What a demo read reports: its data, or the state `fx` forces. Under "empty" a
 * read with an empty value reports that; one without (`empty` undefined) its data.
 * The record keeps its identity while the data does.
 */
export function useDemoLoadable<T>(
  forced: ForcedState | null,
  data: T | undefined,
  empty: T | undefined,
): Loadable<T> {
  const shown = forced === "empty" && empty !== undefined ? empty : data;
  const loaded = useMemo<Loadable<T>>(
    () => ({ data: shown, loading: false, error: false, retry: ignoreRetry }),
    [shown],
  );
  if (forced === "loading") return LOADING;
  if (forced === "error") return FAILED;
  return loaded;
}
