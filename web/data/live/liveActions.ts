import type { QueryClient } from "@tanstack/react-query";
import type { Actions } from "../dataSource";
import { briefingMutations, createBriefingActions } from "./actions/briefingActions";
import { categoryMutations, createCategoryActions } from "./actions/categoryActions";
import { createEntryActions, entryMutations } from "./actions/entryActions";
import { createFixedActions, fixedMutations } from "./actions/fixedActions";
import { createHouseholdActions, householdMutations } from "./actions/householdActions";
import { createLeaveActions } from "./actions/leaveActions";
import { registerLiveMutations } from "./actions/liveMutation";
import { createNoticeActions, noticeMutations } from "./actions/noticeActions";

/**
 * Registers every live action's mutation as the client's default for its key
 * (the action's name), so that a mutation found in the cache, a resumed one
 * among them, runs the same lifecycle. Done before any action runs.
 */
export function registerLiveActionMutations(client: QueryClient): void {
  registerLiveMutations(client, [
    ...entryMutations,
    ...categoryMutations,
    ...fixedMutations,
    ...householdMutations,
    ...noticeMutations,
    ...briefingMutations,
  ]);
}

/**
 * The live source's actions on one query cache. Each write is a mutation of
 * the cache: it changes the cache at once where it can, calls the backend,
 * puts its at-once change back and rethrows when the backend refuses, and
 * refreshes what it touched. Leaving (sign-out, account deletion) is no cache
 * change: it clears the cache and replaces the page.
 */
export function createLiveActions(client: QueryClient): Actions {
  registerLiveActionMutations(client);
  return {
    ...createEntryActions(client),
    ...createCategoryActions(client),
    ...createFixedActions(client),
    ...createHouseholdActions(client),
    ...createNoticeActions(client),
    ...createBriefingActions(client),
    ...createLeaveActions(client),
  };
}
