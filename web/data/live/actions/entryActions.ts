import type { Mutation, MutationFunctionContext, QueryClient } from "@tanstack/react-query";
import { ApiError, CodedError } from "../../apiError";
import { api } from "../../apiRequest";
import type { Actions, EntriesPatch, EntryInput, Undo } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Entry } from "../../records";
import { mapEntry, ownerIdOf, type WireEntry } from "../../wire";
import {
  cancelEntryListLoads,
  changeEntryLists,
  type EntryListChange,
  entriesIn,
  insertIntoHoldingLists,
  mergeIntoEntryLists,
  removeFromEntryLists,
  replaceInEntryLists,
  undoEntryListChange,
} from "../entryLists";
import { entryWriteBody, isForeignCurrency } from "./entryWriteBody";
import { type HouseholdContext, loadHouseholdContext } from "./householdContext";
import { liveMutation, runLiveMutation, runQueueableLiveMutation } from "./liveMutation";
import { newClientId, provisionalEntry, provisionalId } from "./provisionalEntry";
import { refresh } from "./refresh";

type EntryActions = Pick<Actions, "addEntry" | "updateEntry" | "updateEntries" | "deleteEntries">;

/**
 * Entry changes move lists and month totals, and a fixed cost's paid state
 * follows its recorded entry (the server may also have recorded one since the
 * list was read): all three are refetched after every entry write, so home
 * never counts a recorded fixed cost both as spent and as still to pay.
 */
function refreshEntryViews(client: QueryClient): void {
  void refresh(client, [queryKeys.entries, queryKeys.months, queryKeys.fixed]);
}

/** The entry writes by name: those kept and sent again while the network is gone. */
const ENTRY_WRITES = new Set([
  "addEntry",
  "updateEntry",
  "updateEntries",
  "deleteEntries",
  "restoreEntries",
]);

/**
 * Entry writes keep working without a network: one made while the browser is
 * offline waits (paused) and one whose request got no answer is sent again,
 * up to every ten seconds, until it reaches the backend. A repeat is harmless:
 * an add carries its client id, edits set fields, deletions delete.
 */
const queuedWhileOffline = {
  networkMode: "online",
  retry: (_failures: number, error: Error) => error instanceof ApiError && error.code === "NETWORK",
  retryDelay: (attempt: number) => Math.min(1000 * 2 ** attempt, 10_000),
} as const;

type AnyMutation = Mutation<unknown, Error, unknown, unknown>;

const isEntryWrite = (mutation: AnyMutation) =>
  ENTRY_WRITES.has(String(mutation.options.mutationKey?.[1]));

/** A write of entries still to reach the backend: kept with the cache across a reload. */
export function isUnsentEntryWrite(mutation: AnyMutation): boolean {
  return isEntryWrite(mutation) && mutation.state.status === "pending";
}

/** The ids of the entries a write changes; an add's is its provisional id. */
export function entryIdsOf(mutation: AnyMutation): string[] {
  const variables = mutation.state.variables as
    | { clientId?: string; id?: string; ids?: string[] }
    | undefined;
  if (!variables) return [];
  if (variables.clientId !== undefined) return [provisionalId(variables.clientId)];
  if (variables.id !== undefined) return [variables.id];
  return variables.ids ?? [];
}

/**
 * Waits until the unsent writes made before the one with these variables that
 * change any of `ids` have settled: replayed together when the network
 * returns, an edit still goes out after the add or the edit before it.
 */
async function afterEarlierWritesOf(
  client: QueryClient,
  variables: unknown,
  ids: readonly string[],
): Promise<void> {
  const cache = client.getMutationCache();
  const all = cache.getAll();
  const own = all.findIndex((mutation) => mutation.state.variables === variables);
  const wanted = new Set(ids);
  const earlier = all
    .slice(0, own < 0 ? all.length : own)
    .filter(
      (mutation) =>
        isUnsentEntryWrite(mutation) && entryIdsOf(mutation).some((id) => wanted.has(id)),
    );
  await Promise.all(
    earlier.map(
      (mutation) =>
        new Promise<void>((resolve) => {
          const check = () => {
            if (mutation.state.status === "pending") return;
            unsubscribe();
            resolve();
          };
          const unsubscribe = cache.subscribe(check);
          check();
        }),
    ),
  );
}

/**
 * The backend ids for the entry ids of a write, after the earlier writes of
 * those entries: a provisional id becomes the id its add got. An add the
 * backend refused leaves nothing to change.
 */
async function confirmedIds(
  client: QueryClient,
  variables: unknown,
  ids: readonly string[],
): Promise<string[]> {
  await afterEarlierWritesOf(client, variables, ids);
  return ids.map((id) => {
    if (!id.startsWith(provisionalId(""))) return id;
    const add = client
      .getMutationCache()
      .findAll({ mutationKey: ["v2", "addEntry"], status: "success" })
      .find((mutation) => entryIdsOf(mutation)[0] === id);
    const entry = add?.state.data as Entry | undefined;
    if (!entry) throw new CodedError("NOT_FOUND", "The entry was never saved");
    return entry.id;
  });
}

/** The fields of an entry patch that may be shown before the backend answers. */
function atOnceFields(patch: Partial<EntryInput>, context: HouseholdContext): Partial<Entry> {
  const fields: Partial<Entry> = {};
  if (patch.kind !== undefined) fields.kind = patch.kind;
  if (patch.name !== undefined) fields.name = patch.name.trim();
  if (patch.memo !== undefined) fields.memo = patch.memo;
  if (patch.categoryId !== undefined) fields.categoryId = patch.categoryId;
  if (patch.who !== undefined) fields.who = patch.who;
  if (patch.date !== undefined) fields.date = patch.date;
  // An amount in another currency is known only after the backend converted it.
  if (patch.amount !== undefined && !isForeignCurrency(patch.currency, context)) {
    fields.amount = Math.abs(patch.amount);
    fields.original = null;
  }
  return fields;
}

/**
 * The entry-list procedure shared by every entry write: its `onMutate` cancels
 * the set's loads and records the at-once change; a refusal undoes just that
 * change; success or not, the entry views are refreshed in the background.
 */
function entryListWrite<TVariables, TData>(
  apply: (client: QueryClient, variables: TVariables) => void,
) {
  return {
    async onMutate(variables: TVariables, { client }: MutationFunctionContext) {
      await cancelEntryListLoads(client);
      return changeEntryLists(client, () => apply(client, variables));
    },
    onError(
      _error: Error,
      _variables: TVariables,
      change: EntryListChange | undefined,
      { client }: MutationFunctionContext,
    ) {
      if (change) undoEntryListChange(client, change);
    },
    onSettled(
      _data: TData | undefined,
      _error: Error | null,
      _variables: TVariables,
      _change: EntryListChange | undefined,
      { client }: MutationFunctionContext,
    ) {
      refreshEntryViews(client);
    },
  };
}

interface AddEntryVariables {
  input: EntryInput;
  /** Drawn once per add, so that a repeat of this very mutation sends the same one. */
  clientId: string;
  context: HouseholdContext;
}

const addEntryMutation = liveMutation<AddEntryVariables, Entry, EntryListChange>("addEntry", {
  ...queuedWhileOffline,
  async mutationFn({ input, clientId, context }) {
    const body: Record<string, unknown> = { ...entryWriteBody(input, context), clientId };
    if (input.categoryId === null) delete body.categoryId;
    return mapEntry(await api.post<WireEntry>("/entries", body), context.ids);
  },
  ...entryListWrite<AddEntryVariables, Entry>((client, { input, clientId, context }) => {
    // A foreign amount is not shown before the backend has converted it.
    if (isForeignCurrency(input.currency, context)) return;
    insertIntoHoldingLists(client, provisionalEntry(input, clientId, context.ids.me, new Date()));
  }),
  onSuccess(entry, { input, clientId, context }, _change, { client }) {
    if (isForeignCurrency(input.currency, context)) insertIntoHoldingLists(client, entry);
    else replaceInEntryLists(client, provisionalId(clientId), entry);
  },
});

interface UpdateEntryVariables {
  id: string;
  patch: Partial<EntryInput>;
  context: HouseholdContext;
}

const updateEntryMutation = liveMutation<UpdateEntryVariables, void, EntryListChange>(
  "updateEntry",
  {
    ...queuedWhileOffline,
    async mutationFn(variables, { client }) {
      const { id, patch, context } = variables;
      const [confirmed] = await confirmedIds(client, variables, [id]);
      await api.patch(`/entries/${confirmed}`, entryWriteBody(patch, context));
    },
    // An entry whose date changes stays in its old month list until the refresh.
    ...entryListWrite<UpdateEntryVariables, void>((client, { id, patch, context }) =>
      mergeIntoEntryLists(client, new Set([id]), atOnceFields(patch, context)),
    ),
  },
);

interface UpdateEntriesVariables {
  ids: string[];
  /** The wire patch: `categoryId` and `ownerId`. */
  patch: Record<string, unknown>;
  /** The same change in the view form, shown at once. */
  fields: Partial<Entry>;
}

const updateEntriesMutation = liveMutation<UpdateEntriesVariables, void, EntryListChange>(
  "updateEntries",
  {
    ...queuedWhileOffline,
    async mutationFn(variables, { client }) {
      const ids = await confirmedIds(client, variables, variables.ids);
      await api.patch("/entries", { ids, patch: variables.patch });
    },
    ...entryListWrite<UpdateEntriesVariables, void>((client, { ids, fields }) =>
      mergeIntoEntryLists(client, new Set(ids), fields),
    ),
  },
);

const deleteEntriesMutation = liveMutation<{ ids: string[] }, void, EntryListChange>(
  "deleteEntries",
  {
    ...queuedWhileOffline,
    async mutationFn(variables, { client }) {
      await api.del("/entries", { ids: await confirmedIds(client, variables, variables.ids) });
    },
    ...entryListWrite<{ ids: string[] }, void>((client, { ids }) =>
      removeFromEntryLists(client, new Set(ids)),
    ),
  },
);

interface RestoreEntriesVariables {
  ids: string[];
  /** One copy of each deleted entry, as the lists held it before the deletion. */
  entries: Entry[];
}

/**
 * The undo of a deletion: puts the entries back at their date positions and
 * asks the backend to restore the same ids. It records no change and never
 * rolls back (the refresh corrects the lists).
 */
const restoreEntriesMutation = liveMutation<RestoreEntriesVariables>("restoreEntries", {
  ...queuedWhileOffline,
  async onMutate({ entries }, { client }) {
    await cancelEntryListLoads(client);
    // Each insertion leads its date, so going backwards keeps same-date entries in order.
    for (const entry of [...entries].reverse()) insertIntoHoldingLists(client, entry);
  },
  async mutationFn(variables, { client }) {
    await api.post("/entries/restore", {
      ids: await confirmedIds(client, variables, variables.ids),
    });
  },
  onSettled(_data, _error, _variables, _result, { client }) {
    refreshEntryViews(client);
  },
});

export const entryMutations = [
  addEntryMutation,
  updateEntryMutation,
  updateEntriesMutation,
  deleteEntriesMutation,
  restoreEntriesMutation,
];

export function createEntryActions(client: QueryClient): EntryActions {
  async function addEntry(input: EntryInput): Promise<Entry> {
    const context = await loadHouseholdContext(client);
    const clientId = input.clientId ?? newClientId();
    const variables = { input, clientId, context };
    const { data } = await runQueueableLiveMutation(client, addEntryMutation, variables);
    // Queued: the entry as shown until the backend has it.
    return data ?? provisionalEntry(input, clientId, context.ids.me, new Date());
  }

  async function updateEntry(id: string, patch: Partial<EntryInput>): Promise<void> {
    const context = await loadHouseholdContext(client);
    await runQueueableLiveMutation(client, updateEntryMutation, { id, patch, context });
  }

  async function updateEntries(ids: readonly string[], patch: EntriesPatch): Promise<void> {
    if (ids.length === 0) return;
    const context = await loadHouseholdContext(client);
    const wirePatch: Record<string, unknown> = {};
    const fields: Partial<Entry> = {};
    if (patch.categoryId !== undefined) {
      wirePatch.categoryId = patch.categoryId;
      fields.categoryId = patch.categoryId;
    }
    if (patch.who !== undefined) {
      wirePatch.ownerId = ownerIdOf(patch.who, context.ids);
      fields.who = patch.who;
    }
    if (Object.keys(wirePatch).length === 0) return;
    await runQueueableLiveMutation(client, updateEntriesMutation, {
      ids: [...ids],
      patch: wirePatch,
      fields,
    });
  }

  async function deleteEntries(ids: readonly string[]): Promise<Undo> {
    // The backend refuses an empty list; deleting nothing needs nothing undone.
    if (ids.length === 0) return async () => {};
    const variables = { ids: [...ids] };
    const { onMutateResult } = await runQueueableLiveMutation(
      client,
      deleteEntriesMutation,
      variables,
    );
    // The entries as the lists held them just before the deletion removed them.
    const entries = entriesIn(onMutateResult?.before ?? [], new Set(ids));
    return undoOfDeletion(client, { ids: variables.ids, entries });
  }

  return { addEntry, updateEntry, updateEntries, deleteEntries };
}

/**
 * The undo of a deletion. A failed restore may be retried; once one succeeded,
 * further calls do nothing, and calls while one is running share its outcome.
 */
function undoOfDeletion(client: QueryClient, variables: RestoreEntriesVariables): Undo {
  let restored = false;
  let running: Promise<void> | null = null;

  async function restore(): Promise<void> {
    await runLiveMutation(client, restoreEntriesMutation, variables);
    restored = true;
  }

  return async () => {
    if (restored) return;
    running ??= restore().finally(() => {
      running = null;
    });
    return running;
  };
}
