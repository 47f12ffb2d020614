import { monthKeyOf } from "../ledger/calendar";
import { DATA_SOURCE } from "./buildSettings";
import type { DataSource } from "./dataSource";
import { fixtureSource } from "./demo/fixtureSource";
import { liveSource } from "./live/liveSource";
import type { MonthKey } from "./records";

/**
 * The one module screens import data from: the source chosen when the interface
 * is built ("fixture" selects the demo household), with the month arithmetic
 * beside it so that screens reach both through one place.
 */
export const isDemoSource = DATA_SOURCE === "fixture";
const source: DataSource = isDemoSource ? fixtureSource : liveSource;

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
