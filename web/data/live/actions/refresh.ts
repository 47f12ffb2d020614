import type { QueryClient, QueryKey } from "@tanstack/react-query";

/**
 * Marks everything under the keys stale and refetches what is on screen.
 * Never rejects: a failed refetch shows up in its own query. Callers either
 * wait for it or start it with `void`.
 */
export async function refresh(client: QueryClient, keys: readonly QueryKey[]): Promise<void> {
  await Promise.all(keys.map((queryKey) => client.invalidateQueries({ queryKey })));
}
