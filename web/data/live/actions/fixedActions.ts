import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, FixedCostInput } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { FixedCost } from "../../records";
import { mapFixedCost, ownerIdOf, type WireFixedCost } from "../../wire";
import {
  appendCachedItem,
  type CachedListChange,
  changeCachedList,
  findCachedItem,
  replaceCachedItem,
  undoCachedListChange,
} from "./cachedData";
import { type HouseholdContext, loadHouseholdContext } from "./householdContext";
import { liveMutation, runLiveMutation } from "./liveMutation";
import { refresh } from "./refresh";

type FixedActions = Pick<Actions, "saveFixed" | "deleteFixed">;

/**
 * The PATCH body of an existing fixed cost: only what differs from the cached
 * item, everything when it is not cached. The amount is compared as it was
 * entered (`original` first) and goes with its currency; the day is sent only
 * for a monthly cost, since other costs take their day from the next due date.
 */
export function changedFixedFields(
  input: FixedCostInput,
  cached: FixedCost | undefined,
  context: HouseholdContext,
): Record<string, unknown> {
  const name = input.name.trim();
  const amount = Math.abs(input.amount);
  const currency = input.currency ?? context.currency;
  const body: Record<string, unknown> = {};
  if (name !== cached?.name) body.name = name;
  const enteredAmount = cached?.original?.amount ?? cached?.amount;
  const enteredCurrency = cached?.original?.currency ?? context.currency;
  if (cached === undefined || enteredAmount !== amount || enteredCurrency !== currency) {
    body.amount = amount;
    body.currency = currency;
  }
  const frequency = cached?.frequency ?? input.frequency;
  if (frequency === "monthly" && input.day !== cached?.day) body.day = input.day;
  if (input.who !== cached?.who) body.ownerId = ownerIdOf(input.who, context.ids);
  if (input.categoryId !== cached?.categoryId) body.categoryId = input.categoryId;
  if (input.auto !== cached?.auto) body.autoRecord = input.auto;
  return body;
}

const refreshFixedAndMonths = (client: QueryClient) =>
  refresh(client, [queryKeys.fixed, queryKeys.months]);

interface SaveFixedVariables {
  input: FixedCostInput;
  context: HouseholdContext;
  /**
   * For an existing cost, the PATCH body (`changedFixedFields` against the
   * cached item); absent for a new cost.
   */
  changes?: Record<string, unknown>;
}

const saveFixedMutation = liveMutation<
  SaveFixedVariables,
  FixedCost,
  CachedListChange<FixedCost> | undefined
>("saveFixed", {
  onMutate({ input, context, changes }, { client }) {
    // Only an existing cost that is cached changes at once.
    const { id } = input;
    if (id === undefined || changes === undefined) return undefined;
    const cached = findCachedItem<FixedCost>(client, queryKeys.fixed, id);
    if (cached === undefined) return undefined;
    const { currency: _currency, amount: _amount, ...fields } = input;
    const shown: FixedCost = { ...cached, ...fields, id, name: input.name.trim() };
    // A foreign amount is known only after the backend converted it.
    if ("amount" in changes && changes.currency === context.currency) {
      shown.amount = Math.abs(input.amount);
      shown.original = null;
    }
    return changeCachedList<FixedCost>(client, queryKeys.fixed, (list) =>
      list.map((item) => (item.id === id ? shown : item)),
    );
  },
  async mutationFn({ input, context, changes }) {
    const wire =
      input.id === undefined
        ? await api.post<WireFixedCost>("/fixed", {
            name: input.name.trim(),
            amount: Math.abs(input.amount),
            currency: input.currency ?? context.currency,
            // The client creates only monthly costs.
            frequency: "monthly",
            day: input.day,
            ownerId: ownerIdOf(input.who, context.ids),
            categoryId: input.categoryId,
            autoRecord: input.auto,
          })
        : await api.patch<WireFixedCost>(`/fixed/${input.id}`, changes ?? {});
    return mapFixedCost(wire, context.ids);
  },
  onSuccess(saved, { input }, _change, { client }) {
    if (input.id === undefined) appendCachedItem(client, queryKeys.fixed, saved);
    else replaceCachedItem(client, queryKeys.fixed, saved);
  },
  onError(_error, _variables, change, { client }) {
    if (change) undoCachedListChange(client, queryKeys.fixed, change);
  },
  onSettled(_data, _error, _variables, _change, { client }) {
    void refreshFixedAndMonths(client);
  },
});

const deleteFixedMutation = liveMutation<{ id: string }>("deleteFixed", {
  async mutationFn({ id }) {
    await api.del(`/fixed/${id}`);
  },
  onSettled: (_data, _error, _variables, _result, { client }) => refreshFixedAndMonths(client),
});

export const fixedMutations = [saveFixedMutation, deleteFixedMutation];

export function createFixedActions(client: QueryClient): FixedActions {
  async function saveFixed(input: FixedCostInput): Promise<FixedCost> {
    const context = await loadHouseholdContext(client);
    let changes: Record<string, unknown> | undefined;
    if (input.id !== undefined) {
      // The body compares against the cached item, so no load may replace it meanwhile.
      await client.cancelQueries({ queryKey: queryKeys.fixed });
      const cached = findCachedItem<FixedCost>(client, queryKeys.fixed, input.id);
      changes = changedFixedFields(input, cached, context);
    }
    const { data } = await runLiveMutation(client, saveFixedMutation, { input, context, changes });
    return data;
  }

  async function deleteFixed(id: string): Promise<void> {
    await runLiveMutation(client, deleteFixedMutation, { id });
  }

  return { saveFixed, deleteFixed };
}
