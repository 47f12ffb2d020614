import type { MonthKey } from "./records";

/**
 * Cache keys. Every key starts with the version tag, and an operation given a
 * key affects every cached entry whose key begins with it: presets, search and
 * the unsorted list live under `entries`, so refreshing `entries` covers them.
 */
export const queryKeys = {
  all: ["v2"] as const,
  me: ["v2", "me"] as const,
  entries: ["v2", "entries"] as const,
  entriesMonth: (month: MonthKey) => ["v2", "entries", "month", month] as const,
  unsorted: ["v2", "entries", "unsorted"] as const,
  search: (q: string) => ["v2", "entries", "search", q] as const,
  presets: ["v2", "entries", "presets"] as const,
  months: ["v2", "months"] as const,
  month: (month: MonthKey) => ["v2", "months", month] as const,
  categories: ["v2", "categories"] as const,
  fixed: ["v2", "fixed"] as const,
  notifications: ["v2", "notifications"] as const,
  briefings: ["v2", "briefings"] as const,
};
