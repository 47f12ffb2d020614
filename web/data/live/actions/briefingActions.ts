import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Briefing } from "../../records";
import { mapBriefing, type WireBriefing } from "../../wire";
import { changeCachedList, replaceCachedItem } from "./cachedData";
import { refresh } from "./refresh";

type BriefingActions = Pick<Actions, "rateBriefing" | "markBriefingActionDone">;

export function createBriefingActions(client: QueryClient): BriefingActions {
  async function rateBriefing(id: string, helpful: boolean | null): Promise<void> {
    await client.cancelQueries({ queryKey: queryKeys.briefings });
    const rollback = changeCachedList<Briefing>(client, queryKeys.briefings, (list) =>
      list.map((briefing) => (briefing.id === id ? { ...briefing, helpful } : briefing)),
    );
    try {
      await api.post(`/briefings/${id}/feedback`, { helpful });
    } catch (error) {
      rollback();
      void refresh(client, [queryKeys.briefings]);
      throw error;
    }
  }

  /** Nothing changes before the answer; the answered briefing replaces the cached one. */
  async function markBriefingActionDone(briefingId: string, actionId: string): Promise<void> {
    const path = `/briefings/${briefingId}/actions/${encodeURIComponent(actionId)}/done`;
    const briefing = mapBriefing(await api.post<WireBriefing>(path));
    replaceCachedItem(client, queryKeys.briefings, briefing);
  }

  return { rateBriefing, markBriefingActionDone };
}
