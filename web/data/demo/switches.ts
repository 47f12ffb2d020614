import { inCurrency, SWITCH_CURRENCIES, type SwitchCurrency } from "./currencySwitch";
import type { DemoData } from "./demoData";
import { englishSample } from "./englishSample";
import { koreanSample } from "./sampleHousehold";

/** The state every read reports under `fx`, whatever the data. */
export type ForcedState = "loading" | "error" | "empty";

export interface DemoSwitches {
  /** `fxcur`: re-express the sample in this currency. */
  currency: SwitchCurrency | null;
  /** `fxdemo=sg`: the English sample in Singapore dollars. */
  english: boolean;
  /** `fx`: force every read into one state. */
  forced: ForcedState | null;
}

export const NO_SWITCHES: DemoSwitches = { currency: null, english: false, forced: null };

const FORCED_STATES: readonly string[] = ["loading", "error", "empty"];

function oneOf<T extends string>(value: string | null, allowed: readonly T[]): T | null {
  return (allowed as readonly (string | null)[]).includes(value) ? (value as T) : null;
}

/** The switches of an address-bar query; unknown values switch nothing. */
export function readSwitches(search: string): DemoSwitches {
  const query = new URLSearchParams(search);
  return {
    currency: oneOf(query.get("fxcur"), SWITCH_CURRENCIES),
    english: query.get("fxdemo") === "sg",
    forced: oneOf(query.get("fx"), FORCED_STATES as readonly ForcedState[]),
  };
}

/** The switches of the page's address, read once; none while the page is built without a window. */
export function pageSwitches(): DemoSwitches {
  try {
    return typeof window === "undefined" ? NO_SWITCHES : readSwitches(window.location.search);
  } catch {
    return NO_SWITCHES;
  }
}

/** The sample the switches ask for: the currency first, then the English sample. */
export function sampleFor(switches: DemoSwitches): DemoData {
  let data = koreanSample();
  if (switches.currency) data = inCurrency(data, switches.currency);
  if (switches.english) data = englishSample(data);
  return data;
}
