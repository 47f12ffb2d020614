import { monthKeyOf } from "../ledger/calendar";
import type { DataSource } from "./dataSource";
import { liveSource } from "./live/liveSource";
import type { MonthKey } from "./records";

/**
 * The one module screens import data from: the source chosen when the interface
 * is built ("fixture" selects the demo household), with the month arithmetic
 * beside it so that screens reach both through one place.
 *
 * The build setting is read here by its literal name (not through
 * buildSettings) so that the bundler sees a constant condition and drops the
 * branch not taken: a live build never carries the demo sample.
 */
export const isDemoSource = process.env.NEXT_PUBLIC_DATA_SOURCE === "fixture";
const source: DataSource =
  process.env.NEXT_PUBLIC_DATA_SOURCE === "fixture"
    ? (require("./demo/fixtureSource") as typeof import("./demo/fixtureSource")).fixtureSource
    : liveSource;

export const now = () => source.now();
/** The MonthKey of the source's `now`, in local time. */
export const currentMonthKey = (): MonthKey => monthKeyOf(source.now());

export const {
  useHousehold,
  useAccount,
  useNotifPrefs,
  useEntries,
  useUnsorted,
  useSearch,
  usePresets,
  useMonthSpent,
  useCategories,
  useFixed,
  useNotifs,
  useBriefings,
  useQueuedEntryIds,
  useActions,
} = source;

export {
  dayKeyOf,
  daysInMonth,
  monthDayOf,
  monthKeyOf,
  noonOf,
  parseMonthKey,
  shiftDay,
  shiftMonth,
} from "../ledger/calendar";
export {
  categoryTotals,
  dailySpending,
  fixedSpent,
  indexById,
  isUnsorted,
  monthTotals,
  signedAmount,
  sumAmounts,
  whoSplit,
} from "../ledger/entryTotals";
export { nextFixedDue, remainingFixedCosts } from "../ledger/fixedCosts";
export { computeDailyLimit, fixedPace, monthPace } from "../ledger/monthPace";
