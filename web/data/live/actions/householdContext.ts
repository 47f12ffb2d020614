import type { QueryClient } from "@tanstack/react-query";
import { CodedError } from "../../apiError";
import { type MemberIds, memberIdsOf } from "../../wire";
import { loadAccountPayload } from "../accountQuery";

/** What writes of entries and fixed costs need from the account: owner ids and currency. */
export interface HouseholdContext {
  ids: MemberIds;
  currency: string;
}

/**
 * The household context from the cached (or freshly fetched) account payload.
 * Throws "NO_HOUSEHOLD" (as message and code) while the account has none;
 * callers read it before they change or send anything.
 */
export async function loadHouseholdContext(client: QueryClient): Promise<HouseholdContext> {
  const payload = await loadAccountPayload(client);
  if (!payload.household) throw new CodedError("NO_HOUSEHOLD");
  return { ids: memberIdsOf(payload), currency: payload.household.currency };
}
