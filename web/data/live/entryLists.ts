import type { Query, QueryClient, QueryKey } from "@tanstack/react-query";
import { queryKeys } from "../queryKeys";
import type { Entry } from "../records";
import { revertListChange } from "./actions/revertChange";
import { sameQueryKey } from "./sameQueryKey";

/**
 * The entry-list set: every cached query under `entries` except the presets,
 * that is the month lists, the unsorted list and the search results. Lists run
 * newest date first. Changes touch only lists that are cached with data;
 * nothing is fetched to make them.
 */

export type EntryListSnapshot = ReadonlyArray<readonly [QueryKey, Entry[] | undefined]>;

const entryListFilter = {
  queryKey: queryKeys.entries,
  predicate: (query: Query) => !sameQueryKey(query.queryKey, queryKeys.presets),
};

/** Cancels every load in flight for the set, so no older response can overwrite a change. */
export function cancelEntryListLoads(client: QueryClient): Promise<void> {
  return client.cancelQueries(entryListFilter);
}

/** The (key, data) pairs of the set at this moment. */
export function snapshotEntryLists(client: QueryClient): EntryListSnapshot {
  return client.getQueriesData<Entry[]>(entryListFilter);
}

/** The set just before and just after one at-once change: plain data, kept with the action. */
export interface EntryListChange {
  before: EntryListSnapshot;
  after: EntryListSnapshot;
}

/** Applies an at-once change to the set and records it, for `undoEntryListChange`. */
export function changeEntryLists(client: QueryClient, change: () => void): EntryListChange {
  const before = snapshotEntryLists(client);
  change();
  return { before, after: snapshotEntryLists(client) };
}

/**
 * Undoes just that change in every list (see `revertListChange`): entries that
 * other actions or refetches added, removed or changed since keep their state.
 */
export function undoEntryListChange(client: QueryClient, { before, after }: EntryListChange): void {
  for (const [key, changed] of after) {
    const was = before.find(([other]) => sameQueryKey(other, key))?.[1];
    const current = client.getQueryData<Entry[]>(key);
    if (changed === undefined || was === undefined || current === undefined) continue;
    const reverted = revertListChange(current, was, changed);
    if (reverted !== current) client.setQueryData(key, reverted);
  }
}

/**
 * A list holds an entry when it is the month list of the entry's month, or the
 * unsorted list and the entry is an expense without a category. Search lists
 * never receive inserted entries.
 */
export function listHoldsEntry(key: QueryKey, entry: Entry): boolean {
  if (key[2] === "month") return key[3] === entry.date.slice(0, 7);
  if (key[2] === "unsorted") return entry.kind === "expense" && entry.categoryId === null;
  return false;
}

/**
 * The list with the entry placed before the first element dated on or before
 * it (so it leads its own date), or at the end when there is none.
 */
export function insertAtDate(list: readonly Entry[], entry: Entry): Entry[] {
  const index = list.findIndex((other) => other.date <= entry.date);
  const at = index === -1 ? list.length : index;
  return [...list.slice(0, at), entry, ...list.slice(at)];
}

/** Applies `change` to every cached list of the set; returning the same list leaves it untouched. */
function updateEntryLists(
  client: QueryClient,
  change: (key: QueryKey, list: Entry[]) => Entry[],
): void {
  for (const [key, list] of snapshotEntryLists(client)) {
    if (list === undefined) continue;
    const next = change(key, list);
    if (next !== list) client.setQueryData(key, next);
  }
}

/**
 * Inserts the entry at its date position into every cached list that holds it.
 * A list that already contains an entry with its id is left alone, so an entry
 * never appears twice.
 */
export function insertIntoHoldingLists(client: QueryClient, entry: Entry): void {
  updateEntryLists(client, (key, list) =>
    listHoldsEntry(key, entry) && !list.some((other) => other.id === entry.id)
      ? insertAtDate(list, entry)
      : list,
  );
}

/** Removes the entries with these ids from every cached list. */
export function removeFromEntryLists(client: QueryClient, ids: ReadonlySet<string>): void {
  updateEntryLists(client, (_key, list) =>
    list.some((entry) => ids.has(entry.id)) ? list.filter((entry) => !ids.has(entry.id)) : list,
  );
}

/** Merges the fields into every cached copy of the entries with these ids. */
export function mergeIntoEntryLists(
  client: QueryClient,
  ids: ReadonlySet<string>,
  fields: Partial<Entry>,
): void {
  updateEntryLists(client, (_key, list) =>
    list.some((entry) => ids.has(entry.id))
      ? list.map((entry) => (ids.has(entry.id) ? { ...entry, ...fields } : entry))
      : list,
  );
}

/** Puts `entry` in the place of the entry with id `id`, in every cached list that has it. */
export function replaceInEntryLists(client: QueryClient, id: string, entry: Entry): void {
  updateEntryLists(client, (_key, list) =>
    list.some((other) => other.id === id)
      ? list.map((other) => (other.id === id ? entry : other))
      : list,
  );
}

/** One copy of each entry with these ids, as the lists of a snapshot hold them. */
export function entriesIn(snapshot: EntryListSnapshot, ids: ReadonlySet<string>): Entry[] {
  const found = new Map<string, Entry>();
  for (const [, list] of snapshot) {
    for (const entry of list ?? []) {
      if (ids.has(entry.id) && !found.has(entry.id)) found.set(entry.id, entry);
    }
  }
  return [...found.values()];
}
