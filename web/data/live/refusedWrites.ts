import type { Mutation, QueryClient } from "@tanstack/react-query";
import { errorCodeOf } from "../apiError";
import { isUnsentEntryWrite } from "./actions/entryActions";

/** A queued entry write the backend refused once the network returned. */
export interface RefusedWrite {
  /** The entry's name for an add; null for an edit or a deletion. */
  readonly name: string | null;
  readonly error: unknown;
}

const listeners = new Set<(refused: RefusedWrite) => void>();

/**
 * Listens for queued writes the backend refused. Their action had already
 * settled as queued, so this is the only place the refusal is told: the
 * write's change has been taken back from the lists by then.
 */
export function onQueuedWriteRefused(listener: (refused: RefusedWrite) => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

type AnyMutation = Mutation<unknown, Error, unknown, unknown>;

const watched = new WeakSet<QueryClient>();
/** Writes that have waited for the network (offline, unanswered, or kept across a reload). */
const queued = new WeakSet<AnyMutation>();

/**
 * Tells the listeners of each entry write of `client` that waited for the
 * network and then failed with an answer from the backend. Once per client.
 */
export function watchQueuedWrites(client: QueryClient): void {
  if (watched.has(client)) return;
  watched.add(client);
  client.getMutationCache().subscribe((event) => {
    const mutation = event.mutation as AnyMutation | undefined;
    if (!mutation || (event.type !== "added" && event.type !== "updated")) return;
    const { state } = mutation;
    if (isUnsentEntryWrite(mutation) && (state.isPaused || state.failureCount > 0)) {
      queued.add(mutation);
    }
    if (
      !queued.has(mutation) ||
      state.status !== "error" ||
      errorCodeOf(state.error) === "NETWORK"
    ) {
      return;
    }
    queued.delete(mutation);
    const variables = state.variables as { input?: { name?: string } } | undefined;
    const refused: RefusedWrite = {
      name: variables?.input?.name?.trim() ?? null,
      error: state.error,
    };
    for (const listener of [...listeners]) listener(refused);
  });
}
