import type { QueryClient, QueryKey } from "@tanstack/react-query";
import { queryKeys } from "../../queryKeys";
import type { WireAccountPayload, WireHousehold } from "../../wire";
import { revertListChange } from "./revertChange";

/**
 * Small writers for cached lists of records with ids and for the account
 * payload. Each changes the cache only when it already holds data.
 */

export function updateCachedList<T>(
  client: QueryClient,
  key: QueryKey,
  change: (list: T[]) => T[],
): void {
  client.setQueryData<T[]>(key, (list) => (list ? change(list) : list));
}

export function replaceCachedItem<T extends { id: string }>(
  client: QueryClient,
  key: QueryKey,
  item: T,
): void {
  updateCachedList<T>(client, key, (list) =>
    list.map((other) => (other.id === item.id ? item : other)),
  );
}

export function appendCachedItem<T>(client: QueryClient, key: QueryKey, item: T): void {
  updateCachedList<T>(client, key, (list) => [...list, item]);
}

export function findCachedItem<T extends { id: string }>(
  client: QueryClient,
  key: QueryKey,
  id: string,
): T | undefined {
  return client.getQueryData<T[]>(key)?.find((item) => item.id === id);
}

export function updateAccountPayload(
  client: QueryClient,
  change: (payload: WireAccountPayload) => WireAccountPayload,
): void {
  client.setQueryData<WireAccountPayload>(queryKeys.me, (payload) =>
    payload ? change(payload) : payload,
  );
}

export function storeHousehold(client: QueryClient, household: WireHousehold): void {
  updateAccountPayload(client, (payload) => ({ ...payload, household }));
}

/** A cached list just before and just after one at-once change (absent when not cached). */
export interface CachedListChange<T> {
  before: T[] | undefined;
  after: T[] | undefined;
}

/** Applies an at-once change to a cached list and records it, for `undoCachedListChange`. */
export function changeCachedList<T extends { id: string }>(
  client: QueryClient,
  key: QueryKey,
  change: (list: T[]) => T[],
): CachedListChange<T> {
  const before = client.getQueryData<T[]>(key);
  updateCachedList(client, key, change);
  return { before, after: client.getQueryData<T[]>(key) };
}

/**
 * Undoes just that change (see `revertListChange`), leaving whatever changed
 * in the list since.
 */
export function undoCachedListChange<T extends { id: string }>(
  client: QueryClient,
  key: QueryKey,
  { before, after }: CachedListChange<T>,
): void {
  if (before === undefined || after === undefined) return;
  updateCachedList<T>(client, key, (current) => revertListChange(current, before, after));
}
