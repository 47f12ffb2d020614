import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, EntriesPatch, EntryInput, Undo } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Entry } from "../../records";
import { mapEntry, ownerIdOf, type WireEntry } from "../../wire";
import {
  cancelEntryListLoads,
  changeEntryLists,
  findCachedEntries,
  insertIntoHoldingLists,
  mergeIntoEntryLists,
  removeFromEntryLists,
  replaceInEntryLists,
} from "../entryLists";
import { entryWriteBody, isForeignCurrency } from "./entryWriteBody";
import { type HouseholdContext, loadHouseholdContext } from "./householdContext";
import { newClientId, provisionalEntry } from "./provisionalEntry";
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

export function createEntryActions(client: QueryClient): EntryActions {
  async function addEntry(input: EntryInput): Promise<Entry> {
    const context = await loadHouseholdContext(client);
    const clientId = input.clientId ?? newClientId();
    const body: Record<string, unknown> = { ...entryWriteBody(input, context), clientId };
    if (input.categoryId === null) delete body.categoryId;
    const provisional = provisionalEntry(input, clientId, context.ids.me, new Date());
    // A foreign amount is not shown before the backend has converted it.
    const foreign = isForeignCurrency(input.currency, context);

    await cancelEntryListLoads(client);
    const rollback = changeEntryLists(client, () => {
      if (!foreign) insertIntoHoldingLists(client, provisional);
    });
    try {
      const entry = mapEntry(await api.post<WireEntry>("/entries", body), context.ids);
      if (foreign) insertIntoHoldingLists(client, entry);
      else replaceInEntryLists(client, provisional.id, entry);
      return entry;
    } catch (error) {
      rollback();
      throw error;
    } finally {
      refreshEntryViews(client);
    }
  }

  async function updateEntry(id: string, patch: Partial<EntryInput>): Promise<void> {
    const context = await loadHouseholdContext(client);
    await cancelEntryListLoads(client);
    // An entry whose date changes stays in its old month list until the refresh.
    const rollback = changeEntryLists(client, () =>
      mergeIntoEntryLists(client, new Set([id]), atOnceFields(patch, context)),
    );
    try {
      await api.patch(`/entries/${id}`, entryWriteBody(patch, context));
    } catch (error) {
      rollback();
      throw error;
    } finally {
      refreshEntryViews(client);
    }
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

    await cancelEntryListLoads(client);
    const rollback = changeEntryLists(client, () =>
      mergeIntoEntryLists(client, new Set(ids), fields),
    );
    try {
      await api.patch("/entries", { ids, patch: wirePatch });
    } catch (error) {
      rollback();
      throw error;
    } finally {
      refreshEntryViews(client);
    }
  }

  async function deleteEntries(ids: readonly string[]): Promise<Undo> {
    // The backend refuses an empty list; deleting nothing needs nothing undone.
    if (ids.length === 0) return async () => {};
    await cancelEntryListLoads(client);
    const removed = findCachedEntries(client, new Set(ids));
    const rollback = changeEntryLists(client, () => removeFromEntryLists(client, new Set(ids)));
    try {
      await api.del("/entries", { ids });
    } catch (error) {
      rollback();
      throw error;
    } finally {
      refreshEntryViews(client);
    }
    return undoOfDeletion(client, ids, removed);
  }

  return { addEntry, updateEntry, updateEntries, deleteEntries };
}

/**
 * Puts deleted entries back at their date positions and asks the backend to
 * restore the same ids. It takes no snapshot and never rolls back (the refresh
 * corrects the lists). A failed restore may be retried; once one succeeded,
 * further calls do nothing, and calls while one is running share its outcome.
 */
function undoOfDeletion(client: QueryClient, ids: readonly string[], removed: Entry[]): Undo {
  let restored = false;
  let running: Promise<void> | null = null;

  async function restore(): Promise<void> {
    await cancelEntryListLoads(client);
    // Each insertion leads its date, so going backwards keeps same-date entries in order.
    for (const entry of [...removed].reverse()) insertIntoHoldingLists(client, entry);
    try {
      await api.post("/entries/restore", { ids });
      restored = true;
    } finally {
      refreshEntryViews(client);
    }
  }

  return async () => {
    if (restored) return;
    running ??= restore().finally(() => {
      running = null;
    });
    return running;
  };
}
