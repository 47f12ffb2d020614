import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, HouseholdChange } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Household } from "../../records";
import { mapHousehold, type WireAccountPayload, type WireHousehold } from "../../wire";
import { accountQuery } from "../accountQuery";
import { sameQueryKey } from "../sameQueryKey";
import { storeHousehold } from "./cachedData";
import { refresh } from "./refresh";

type HouseholdActions = Pick<
  Actions,
  | "setMonthlyBudget"
  | "setSavingGoal"
  | "updateHousehold"
  | "setMyName"
  | "createHousehold"
  | "joinHousehold"
>;

/** The device's IANA time zone, or undefined when the platform cannot tell. */
function deviceTimeZone(): string | undefined {
  try {
    const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    return zone ? zone : undefined;
  } catch {
    return undefined;
  }
}

export function createHouseholdActions(client: QueryClient): HouseholdActions {
  async function patchHousehold(body: Record<string, unknown>): Promise<void> {
    storeHousehold(client, await api.patch<WireHousehold>("/household", body));
  }

  async function setMonthlyBudget(amount: number): Promise<void> {
    await patchHousehold({ monthlyBudget: Math.abs(amount) });
    void refresh(client, [queryKeys.months]);
  }

  async function setSavingGoal(amount: number | null): Promise<void> {
    await patchHousehold({ savingGoal: amount === null ? null : Math.abs(amount) });
  }

  async function updateHousehold(change: HouseholdChange): Promise<void> {
    const body: Record<string, unknown> = {};
    if (change.name !== undefined) body.name = change.name.trim();
    if (change.currency !== undefined) body.currency = change.currency;
    if (Object.keys(body).length === 0) return;
    await patchHousehold(body);
    // Amounts are expressed in the household currency, so every one of them changes.
    if (change.currency !== undefined) {
      void refresh(client, [
        queryKeys.entries,
        queryKeys.months,
        queryKeys.categories,
        queryKeys.fixed,
        queryKeys.briefings,
      ]);
    }
  }

  /** The account answers with the whole payload, the household's member list included. */
  async function setMyName(name: string): Promise<void> {
    const payload = await api.patch<WireAccountPayload>("/me", { name: name.trim() });
    client.setQueryData(queryKeys.me, payload);
  }

  /**
   * After creating or joining: the account payload is fetched again (or, when
   * that fails, the cached one gets the returned household, so the user still
   * reaches it), and every other cached query is dropped, so no data of the
   * state before survives.
   */
  async function enterHousehold(returned: WireHousehold): Promise<Household> {
    let payload: WireAccountPayload | undefined;
    try {
      // A load started before the change would answer the old state: start a new one.
      await client.cancelQueries({ queryKey: queryKeys.me });
      payload = await client.query({ ...accountQuery, staleTime: 0 });
    } catch {
      storeHousehold(client, returned);
      payload = client.getQueryData<WireAccountPayload>(queryKeys.me);
    }
    client.removeQueries({
      queryKey: queryKeys.all,
      predicate: (query) => !sameQueryKey(query.queryKey, queryKeys.me),
    });
    return mapHousehold(payload?.household ?? returned, payload?.me.id ?? "");
  }

  async function createHousehold(input: {
    name: string;
    monthlyBudget?: number;
  }): Promise<Household> {
    const body: Record<string, unknown> = { name: input.name.trim() };
    if (input.monthlyBudget !== undefined && input.monthlyBudget > 0) {
      body.monthlyBudget = input.monthlyBudget;
    }
    const timezone = deviceTimeZone();
    if (timezone !== undefined) body.timezone = timezone;
    return enterHousehold(await api.post<WireHousehold>("/household", body));
  }

  async function joinHousehold(inviteCode: string): Promise<Household> {
    const body = { inviteCode: inviteCode.trim().toUpperCase() };
    return enterHousehold(await api.post<WireHousehold>("/household/join", body));
  }

  return {
    setMonthlyBudget,
    setSavingGoal,
    updateHousehold,
    setMyName,
    createHousehold,
    joinHousehold,
  };
}
