import type { QueryClient } from "@tanstack/react-query";
import type { Actions } from "../dataSource";
import { createBriefingActions } from "./actions/briefingActions";
import { createCategoryActions } from "./actions/categoryActions";
import { createEntryActions } from "./actions/entryActions";
import { createFixedActions } from "./actions/fixedActions";
import { createHouseholdActions } from "./actions/householdActions";
import { createLeaveActions } from "./actions/leaveActions";
import { createNoticeActions } from "./actions/noticeActions";

/**
 * The live source's actions on one query cache: each changes the cache at
 * once where it can, calls the backend, puts its at-once change back and
 * rethrows when the backend refuses, and refreshes what it touched.
 */
export function createLiveActions(client: QueryClient): Actions {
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
