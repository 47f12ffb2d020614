import type { DataSource } from "../dataSource";
import { useQueuedEntryIds } from "./queuedEntries";
import * as reads from "./readHooks";
import { useLiveActions } from "./useLiveActions";

/** The backend-backed source: the device clock, the cached reads and the live actions. */
export const liveSource: DataSource = {
  now: () => new Date(),
  ...reads,
  useQueuedEntryIds,
  useActions: useLiveActions,
};
