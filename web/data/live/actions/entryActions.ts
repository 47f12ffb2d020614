import type { MutationFunctionContext, QueryClient } from "@tanstack/react-query";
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
import { liveMutation, runLiveMutation } from "./liveMutation";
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
    async mutationFn({ id, patch, context }) {
      await api.patch(`/entries/${id}`, entryWriteBody(patch, context));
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
    async mutationFn({ ids, patch }) {
      await api.patch("/entries", { ids, patch });
    },
    ...entryListWrite<UpdateEntriesVariables, void>((client, { ids, fields }) =>
      mergeIntoEntryLists(client, new Set(ids), fields),
    ),
  },
);

const deleteEntriesMutation = liveMutation<{ ids: string[] }, void, EntryListChange>(
  "deleteEntries",
  {
    async mutationFn({ ids }) {
      await api.del("/entries", { ids });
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
  async onMutate({ entries }, { client }) {
    await cancelEntryListLoads(client);
    // Each insertion leads its date, so going backwards keeps same-date entries in order.
    for (const entry of [...entries].reverse()) insertIntoHoldingLists(client, entry);
  },
  async mutationFn({ ids }) {
    await api.post("/entries/restore", { ids });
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
    const { data } = await runLiveMutation(client, addEntryMutation, { input, clientId, context });
    return data;
  }

  async function updateEntry(id: string, patch: Partial<EntryInput>): Promise<void> {
    const context = await loadHouseholdContext(client);
    await runLiveMutation(client, updateEntryMutation, { id, patch, context });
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
    await runLiveMutation(client, updateEntriesMutation, {
      ids: [...ids],
      patch: wirePatch,
      fields,
    });
  }

  async function deleteEntries(ids: readonly string[]): Promise<Undo> {
    // The backend refuses an empty list; deleting nothing needs nothing undone.
    if (ids.length === 0) return async () => {};
    const variables = { ids: [...ids] };
    const { onMutateResult } = await runLiveMutation(client, deleteEntriesMutation, variables);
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
