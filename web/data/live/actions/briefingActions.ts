import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Briefing } from "../../records";
import { mapBriefing, type WireBriefing } from "../../wire";
import {
  type CachedListChange,
  changeCachedList,
  replaceCachedItem,
  undoCachedListChange,
} from "./cachedData";
import { liveMutation, runLiveMutation } from "./liveMutation";
import { refresh } from "./refresh";

type BriefingActions = Pick<Actions, "rateBriefing" | "markBriefingActionDone">;

const rateBriefingMutation = liveMutation<
  { id: string; helpful: boolean | null },
  void,
  CachedListChange<Briefing>
>("rateBriefing", {
  async onMutate({ id, helpful }, { client }) {
    await client.cancelQueries({ queryKey: queryKeys.briefings });
    return changeCachedList<Briefing>(client, queryKeys.briefings, (list) =>
      list.map((briefing) => (briefing.id === id ? { ...briefing, helpful } : briefing)),
    );
  },
  async mutationFn({ id, helpful }) {
    await api.post(`/briefings/${id}/feedback`, { helpful });
  },
  onError(_error, _variables, change, { client }) {
    if (change) undoCachedListChange(client, queryKeys.briefings, change);
    void refresh(client, [queryKeys.briefings]);
  },
});

/** Nothing changes before the answer; the answered briefing replaces the cached one. */
const markBriefingActionDoneMutation = liveMutation<
  { briefingId: string; actionId: string },
  Briefing
>("markBriefingActionDone", {
  async mutationFn({ briefingId, actionId }) {
    const path = `/briefings/${briefingId}/actions/${encodeURIComponent(actionId)}/done`;
    return mapBriefing(await api.post<WireBriefing>(path));
  },
  onSuccess(briefing, _variables, _result, { client }) {
    replaceCachedItem(client, queryKeys.briefings, briefing);
  },
});

export const briefingMutations = [rateBriefingMutation, markBriefingActionDoneMutation];

export function createBriefingActions(client: QueryClient): BriefingActions {
  async function rateBriefing(id: string, helpful: boolean | null): Promise<void> {
    await runLiveMutation(client, rateBriefingMutation, { id, helpful });
  }

  async function markBriefingActionDone(briefingId: string, actionId: string): Promise<void> {
    await runLiveMutation(client, markBriefingActionDoneMutation, { briefingId, actionId });
  }

  return { rateBriefing, markBriefingActionDone };
}
