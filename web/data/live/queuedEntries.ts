import { type Mutation, useMutationState } from "@tanstack/react-query";
import { useMemo } from "react";
import { entryIdsOf, isUnsentEntryWrite } from "./actions/entryActions";

/** A write waiting for the network: paused offline, or to be sent again after no answer. */
const isWaiting = (mutation: Mutation<unknown, Error, unknown, unknown>) =>
  isUnsentEntryWrite(mutation) && (mutation.state.isPaused || mutation.state.failureCount > 0);

/** The ids of the entries whose writes wait for the network, in any order. */
export function useQueuedEntryIds(): ReadonlySet<string> {
  const ids = useMutationState({
    filters: { predicate: isWaiting },
    select: entryIdsOf,
  });
  const key = ids.flat().sort().join("\n");
  return useMemo(() => new Set(key === "" ? [] : key.split("\n")), [key]);
}
