import type { Entry } from "../records";

/**
 * The list after undoing a deletion. `former` is the list before it, `removed` the
 * ids it took away. Removed entries that have not come back meanwhile return to
 * their former positions; entries still present keep their current form; entries
 * that were not in the former list (added since) come first.
 */
export function restoreRemoved(
  current: readonly Entry[],
  former: readonly Entry[],
  removed: ReadonlySet<string>,
): Entry[] {
  const formerIds = new Set(former.map((entry) => entry.id));
  const currentById = new Map(current.map((entry) => [entry.id, entry]));
  const restored: Entry[] = [];
  for (const entry of former) {
    const now = currentById.get(entry.id);
    if (now) restored.push(now);
    else if (removed.has(entry.id)) restored.push(entry);
  }
  return [...current.filter((entry) => !formerIds.has(entry.id)), ...restored];
}
