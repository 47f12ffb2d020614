import { type QueryClient, useQueryClient } from "@tanstack/react-query";
import type { Actions } from "../dataSource";
import { createLiveActions } from "./liveActions";

const actionsByClient = new WeakMap<QueryClient, Actions>();

/** The actions object; one and the same for as long as the query cache lives. */
export function useLiveActions(): Actions {
  const client = useQueryClient();
  let actions = actionsByClient.get(client);
  if (!actions) {
    actions = createLiveActions(client);
    actionsByClient.set(client, actions);
  }
  return actions;
}
