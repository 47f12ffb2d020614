import type { EntryInput } from "../../dataSource";
import { ownerIdOf } from "../../wire";
import type { HouseholdContext } from "./householdContext";

/**
 * The body of an entry write, holding only the fields the caller gave: the
 * name trimmed, the amount absolute and always with its currency (the given
 * one, else the household's), `who` as `ownerId`. The time is never sent.
 */
export function entryWriteBody(
  input: Partial<EntryInput>,
  context: HouseholdContext,
): Record<string, unknown> {
  const body: Record<string, unknown> = {};
  if (input.kind !== undefined) body.kind = input.kind;
  if (input.name !== undefined) body.name = input.name.trim();
  if (input.memo !== undefined) body.memo = input.memo;
  if (input.amount !== undefined) {
    body.amount = Math.abs(input.amount);
    body.currency = input.currency ?? context.currency;
  }
  if (input.categoryId !== undefined) body.categoryId = input.categoryId;
  if (input.who !== undefined) body.ownerId = ownerIdOf(input.who, context.ids);
  if (input.date !== undefined) body.date = input.date;
  return body;
}

/** True when the input names a currency other than the household's. */
export function isForeignCurrency(
  currency: string | undefined,
  context: HouseholdContext,
): boolean {
  return currency !== undefined && currency !== context.currency;
}
