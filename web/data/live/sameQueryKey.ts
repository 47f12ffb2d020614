import type { QueryKey } from "@tanstack/react-query";

/** True when both keys have the same elements; prefix matching is not enough here. */
export function sameQueryKey(key: QueryKey, other: QueryKey): boolean {
  return key.length === other.length && key.every((part, i) => part === other[i]);
}
