/**
 * The data the frame and onboarding read, through the data-source facade, so the
 * frame's views have one import to replace in tests.
 */
import { isDemoSource as demoBuild } from "@/web/data/source";

export {
  currentMonthKey,
  dayKeyOf,
  now,
  useActions,
  useEntries,
  useHousehold,
  useNotifs,
} from "@/web/data/source";

/** True when the demo data stands in for the backend. */
export function isDemoSource(): boolean {
  return demoBuild;
}
