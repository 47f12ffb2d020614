/**
 * Undoing one action's at-once change, and only that. An action records the
 * cached data just before and just after its change; when the backend refuses,
 * only what the change did is put back, so that a later action's change (or a
 * refetch that landed meanwhile) survives the rollback.
 */

/**
 * `current` with each field that the change set (differs between `before` and
 * `after`) put back to its `before` value, where it still holds the value the
 * change gave it. Returns `current` itself when nothing goes back.
 */
export function revertFields<T extends object>(current: T, before: T, after: T): T {
  let reverted: T = current;
  const names = new Set([...Object.keys(before), ...Object.keys(after)]) as Set<keyof T>;
  for (const name of names) {
    if (Object.is(before[name], after[name]) || !Object.is(current[name], after[name])) continue;
    if (reverted === current) reverted = { ...current };
    reverted[name] = before[name];
  }
  return reverted;
}

/**
 * `current` without one change of a list of records with ids: a record the
 * change added goes away, a changed record gets its fields back (as
 * `revertFields`), and a record the change removed comes back before the first
 * record that followed it then and is still there (at the end when none is),
 * unless it is back already. Returns `current` itself when nothing changes.
 */
export function revertListChange<T extends { id: string }>(
  current: readonly T[],
  before: readonly T[],
  after: readonly T[],
): T[] {
  const beforeById = new Map(before.map((item) => [item.id, item]));
  const afterById = new Map(after.map((item) => [item.id, item]));
  let changed = false;
  const list: T[] = [];
  for (const item of current) {
    const was = beforeById.get(item.id);
    const set = afterById.get(item.id);
    if (set !== undefined && was === undefined) {
      changed = true;
      continue;
    }
    const next = was !== undefined && set !== undefined ? revertFields(item, was, set) : item;
    if (next !== item) changed = true;
    list.push(next);
  }
  before.forEach((item, index) => {
    if (afterById.has(item.id) || list.some((other) => other.id === item.id)) return;
    const followers = new Set(before.slice(index + 1).map((other) => other.id));
    const at = list.findIndex((other) => followers.has(other.id));
    list.splice(at === -1 ? list.length : at, 0, item);
    changed = true;
  });
  return changed ? list : (current as T[]);
}
