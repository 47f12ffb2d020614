import { type QueryClient, queryOptions } from "@tanstack/react-query";
import { api } from "../apiRequest";
import { queryKeys } from "../queryKeys";
import { type MemberIds, memberIdsOf, type WireAccountPayload } from "../wire";

/** The account payload: one request and one cache entry for every hook and action that needs it. */
export const accountQuery = queryOptions({
  queryKey: queryKeys.me,
  queryFn: ({ signal }) => api.get<WireAccountPayload>("/me", undefined, signal),
  staleTime: 300_000,
});

/** The cached account payload, fetched when it is not cached yet. */
export function loadAccountPayload(client: QueryClient): Promise<WireAccountPayload> {
  return client.ensureQueryData(accountQuery);
}

/** The two member ids, from the cached or freshly fetched account payload. */
export async function loadMemberIds(client: QueryClient): Promise<MemberIds> {
  return memberIdsOf(await loadAccountPayload(client));
}
