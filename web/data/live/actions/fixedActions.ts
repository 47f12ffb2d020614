import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, FixedCostInput } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { FixedCost } from "../../records";
import { mapFixedCost, ownerIdOf, type WireFixedCost } from "../../wire";
import {
  appendCachedItem,
  changeCachedList,
  findCachedItem,
  replaceCachedItem,
} from "./cachedData";
import { type HouseholdContext, loadHouseholdContext } from "./householdContext";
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

export function createFixedActions(client: QueryClient): FixedActions {
  const refreshFixedAndMonths = () => refresh(client, [queryKeys.fixed, queryKeys.months]);

  async function createFixed(input: FixedCostInput, context: HouseholdContext): Promise<FixedCost> {
    const wire = await api.post<WireFixedCost>("/fixed", {
      name: input.name.trim(),
      amount: Math.abs(input.amount),
      currency: input.currency ?? context.currency,
      // The client creates only monthly costs.
      frequency: "monthly",
      day: input.day,
      ownerId: ownerIdOf(input.who, context.ids),
      categoryId: input.categoryId,
      autoRecord: input.auto,
    });
    const created = mapFixedCost(wire, context.ids);
    appendCachedItem(client, queryKeys.fixed, created);
    return created;
  }

  async function patchFixed(
    id: string,
    input: FixedCostInput,
    context: HouseholdContext,
  ): Promise<FixedCost> {
    await client.cancelQueries({ queryKey: queryKeys.fixed });
    const cached = findCachedItem<FixedCost>(client, queryKeys.fixed, id);
    const body = changedFixedFields(input, cached, context);
    let rollback = () => {};
    if (cached) {
      const { currency: _currency, amount: _amount, ...fields } = input;
      const shown: FixedCost = { ...cached, ...fields, id, name: input.name.trim() };
      // A foreign amount is known only after the backend converted it.
      if ("amount" in body && body.currency === context.currency) {
        shown.amount = Math.abs(input.amount);
        shown.original = null;
      }
      rollback = changeCachedList<FixedCost>(client, queryKeys.fixed, (list) =>
        list.map((item) => (item.id === id ? shown : item)),
      );
    }
    try {
      const saved = mapFixedCost(await api.patch<WireFixedCost>(`/fixed/${id}`, body), context.ids);
      replaceCachedItem(client, queryKeys.fixed, saved);
      return saved;
    } catch (error) {
      rollback();
      throw error;
    }
  }

  async function saveFixed(input: FixedCostInput): Promise<FixedCost> {
    const context = await loadHouseholdContext(client);
    try {
      return input.id === undefined
        ? await createFixed(input, context)
        : await patchFixed(input.id, input, context);
    } finally {
      void refreshFixedAndMonths();
    }
  }

  async function deleteFixed(id: string): Promise<void> {
    try {
      await api.del(`/fixed/${id}`);
    } finally {
      await refreshFixedAndMonths();
    }
  }

  return { saveFixed, deleteFixed };
}
