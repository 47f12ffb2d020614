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

/** Called by the watch over queued writes (`persistedCache.ts`) for each refused one. */
export function announceQueuedWriteRefused(refused: RefusedWrite): void {
  for (const listener of [...listeners]) listener(refused);
}
