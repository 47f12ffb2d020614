import { useMemo } from "react";
import { useStore } from "zustand";
import type { DataSource } from "../dataSource";
import { createDemoActions } from "./demoActions";
import {
  categoriesInOrder,
  entriesOfMonth,
  monthSpent,
  searchEntries,
  unsortedEntries,
} from "./demoQueries";
import { createDemoStore } from "./demoStore";
import { type DemoSwitches, NO_SWITCHES, pageSwitches, sampleFor } from "./switches";
import { useDemoLoadable } from "./useDemoLoadable";

/** The demo's fixed moment: 14 November 2026, 19:30 on the device's clock face. */
export function demoNow(): Date {
  return new Date(2026, 10, 14, 19, 30, 0, 0);
}

const NO_ENTRIES: never[] = [];
/** The demo household is in memory: nothing ever waits for a network. */
const NOTHING_QUEUED: ReadonlySet<string> = new Set();

/**
 * A demo source over its own in-memory copy of the sample that the switches ask
 * for. Its changes last as long as the source.
 */
export function createFixtureSource(switches: DemoSwitches = NO_SWITCHES): DataSource {
  const sample = sampleFor(switches);
  const { account, presets, ...initial } = sample;
  const store = createDemoStore(initial);
  const actions = createDemoActions({ store, sample, now: demoNow });

  const { forced } = switches;

  return {
    now: demoNow,

    useHousehold() {
      const { household } = useStore(store);
      return useDemoLoadable(forced, household ?? undefined, undefined);
    },

    useAccount() {
      return useDemoLoadable(forced, account, undefined);
    },

    useNotifPrefs() {
      return useDemoLoadable(forced, useStore(store).notifPrefs, undefined);
    },

    useEntries(month) {
      const { entries } = useStore(store);
      const data = useMemo(() => entriesOfMonth(entries, month), [entries, month]);
      return useDemoLoadable(forced, data, NO_ENTRIES);
    },

    useUnsorted() {
      const { entries } = useStore(store);
      const data = useMemo(() => unsortedEntries(entries), [entries]);
      return useDemoLoadable(forced, data, NO_ENTRIES);
    },

    useSearch(text) {
      const { entries } = useStore(store);
      const data = useMemo(() => searchEntries(entries, text), [entries, text]);
      return useDemoLoadable(forced, data, NO_ENTRIES);
    },

    usePresets() {
      return useDemoLoadable(forced, presets, NO_ENTRIES);
    },

    useMonthSpent(month) {
      const { entries } = useStore(store);
      const data = useMemo(() => monthSpent(entries, month), [entries, month]);
      return useDemoLoadable(forced, data, 0);
    },

    useCategories() {
      const { categories } = useStore(store);
      const data = useMemo(() => categoriesInOrder(categories), [categories]);
      return useDemoLoadable(forced, data, undefined);
    },

    useFixed() {
      return useDemoLoadable(forced, useStore(store).fixed, NO_ENTRIES);
    },

    useNotifs() {
      return useDemoLoadable(forced, useStore(store).notifs, NO_ENTRIES);
    },

    useBriefings() {
      return useDemoLoadable(forced, useStore(store).briefings, NO_ENTRIES);
    },

    useQueuedEntryIds() {
      return NOTHING_QUEUED;
    },

    useActions() {
      return actions;
    },
  };
}

/** The demo source of this page, with the address-bar switches it was loaded with. */
export const fixtureSource: DataSource = createFixtureSource(pageSwitches());
