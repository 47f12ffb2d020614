import type { QueryClient, QueryKey } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, HouseholdChange } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Household } from "../../records";
import { mapHousehold, type WireAccountPayload, type WireHousehold } from "../../wire";
import { accountQuery } from "../accountQuery";
import { sameQueryKey } from "../sameQueryKey";
import { storeHousehold } from "./cachedData";
import { liveMutation, runLiveMutation } from "./liveMutation";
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

/** A PATCH of the household: the answered household goes into the account payload. */
function householdPatch(name: string, refreshAfter: (body: Record<string, unknown>) => QueryKey[]) {
  return liveMutation<Record<string, unknown>, WireHousehold>(name, {
    mutationFn: (body) => api.patch<WireHousehold>("/household", body),
    onSuccess(household, body, _result, { client }) {
      storeHousehold(client, household);
      const keys = refreshAfter(body);
      if (keys.length > 0) void refresh(client, keys);
    },
  });
}

const setMonthlyBudgetMutation = householdPatch("setMonthlyBudget", () => [queryKeys.months]);
const setSavingGoalMutation = householdPatch("setSavingGoal", () => []);
// Amounts are expressed in the household currency, so every one of them changes with it.
const updateHouseholdMutation = householdPatch("updateHousehold", (body) =>
  body.currency === undefined
    ? []
    : [
        queryKeys.entries,
        queryKeys.months,
        queryKeys.categories,
        queryKeys.fixed,
        queryKeys.briefings,
      ],
);

/** The account answers with the whole payload, the household's member list included. */
const setMyNameMutation = liveMutation<{ name: string }, WireAccountPayload>("setMyName", {
  mutationFn: ({ name }) => api.patch<WireAccountPayload>("/me", { name }),
  onSuccess(payload, _variables, _result, { client }) {
    client.setQueryData(queryKeys.me, payload);
  },
});

/**
 * After creating or joining: the account payload is fetched again (or, when
 * that fails, the cached one gets the returned household, so the user still
 * reaches it), and every other cached query is dropped, so no data of the
 * state before survives.
 */
async function enterHousehold(client: QueryClient, returned: WireHousehold): Promise<Household> {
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

/** Creating or joining is done once the account shows the household it entered. */
function householdEntry(name: string, path: string) {
  return liveMutation<Record<string, unknown>, Household>(name, {
    mutationFn: async (body, { client }) =>
      enterHousehold(client, await api.post<WireHousehold>(path, body)),
  });
}

const createHouseholdMutation = householdEntry("createHousehold", "/household");
const joinHouseholdMutation = householdEntry("joinHousehold", "/household/join");

export const householdMutations = [
  setMonthlyBudgetMutation,
  setSavingGoalMutation,
  updateHouseholdMutation,
  setMyNameMutation,
  createHouseholdMutation,
  joinHouseholdMutation,
];

export function createHouseholdActions(client: QueryClient): HouseholdActions {
  async function setMonthlyBudget(amount: number): Promise<void> {
    await runLiveMutation(client, setMonthlyBudgetMutation, { monthlyBudget: Math.abs(amount) });
  }

  async function setSavingGoal(amount: number | null): Promise<void> {
    await runLiveMutation(client, setSavingGoalMutation, {
      savingGoal: amount === null ? null : Math.abs(amount),
    });
  }

  async function updateHousehold(change: HouseholdChange): Promise<void> {
    const body: Record<string, unknown> = {};
    if (change.name !== undefined) body.name = change.name.trim();
    if (change.currency !== undefined) body.currency = change.currency;
    if (Object.keys(body).length === 0) return;
    await runLiveMutation(client, updateHouseholdMutation, body);
  }

  async function setMyName(name: string): Promise<void> {
    await runLiveMutation(client, setMyNameMutation, { name: name.trim() });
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
    return (await runLiveMutation(client, createHouseholdMutation, body)).data;
  }

  async function joinHousehold(inviteCode: string): Promise<Household> {
    const body = { inviteCode: inviteCode.trim().toUpperCase() };
    return (await runLiveMutation(client, joinHouseholdMutation, body)).data;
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
