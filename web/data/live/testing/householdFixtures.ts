import type { QueryClient, QueryKey } from "@tanstack/react-query";
import { createQueryClient } from "../../queryClient";
import { queryKeys } from "../../queryKeys";
import type { Category, Entry, FixedCost } from "../../records";
import type {
  WireAccountPayload,
  WireCategory,
  WireEntry,
  WireFixedCost,
  WireHousehold,
} from "../../wire";

/** A two-member household keeping its books in won, seen by the member ME. */

export const ME = "member-me";
export const PARTNER = "member-partner";

export function wireHousehold(fields: Partial<WireHousehold> = {}): WireHousehold {
  return {
    id: "household-1",
    name: "우리집",
    currency: "KRW",
    inviteCode: "KONG2026",
    createdAt: "2026-01-05T09:00:00Z",
    monthlyBudget: 2_000_000,
    savingGoal: null,
    members: [
      { id: ME, name: "나", joinedAt: "2026-01-05T09:00:00Z" },
      { id: PARTNER, name: "짝꿍", joinedAt: "2026-01-06T09:00:00Z" },
    ],
    ...fields,
  };
}

export function accountPayload(
  household: WireHousehold | null = wireHousehold(),
): WireAccountPayload {
  return {
    me: { id: ME, email: "me@example.com", name: "나", locale: "ko", timezone: "Asia/Seoul" },
    household,
    notificationPrefs: { partner: true, fixed: true, budget: true, briefing: true },
  };
}

/** A query cache that already holds the account payload, as after sign-in. */
export function seededClient(payload: WireAccountPayload = accountPayload()): QueryClient {
  const client = createQueryClient();
  client.setQueryData(queryKeys.me, payload);
  return client;
}

export function entry(id: string, date: string, fields: Partial<Entry> = {}): Entry {
  return {
    id,
    kind: "expense",
    name: id,
    memo: "",
    amount: 1_000,
    categoryId: "food",
    who: "me",
    recordedBy: ME,
    date,
    time: "12:00",
    fixedId: null,
    original: null,
    ...fields,
  };
}

export function wireEntry(id: string, date: string, fields: Partial<WireEntry> = {}): WireEntry {
  return {
    id,
    kind: "expense",
    name: id,
    memo: null,
    amount: 1_000,
    categoryId: "food",
    ownerId: ME,
    recordedById: ME,
    date,
    time: "12:00",
    fixedId: null,
    original: null,
    ...fields,
  };
}

export function category(id: string, order: number, fields: Partial<Category> = {}): Category {
  return { id, name: id, icon: "tag", kind: "expense", budget: null, order, ...fields };
}

export function wireCategory(
  id: string,
  order: number,
  fields: Partial<WireCategory> = {},
): WireCategory {
  return { id, name: id, icon: "tag", kind: "expense", budget: null, order, ...fields };
}

export function fixedCost(id: string, fields: Partial<FixedCost> = {}): FixedCost {
  return {
    id,
    name: id,
    amount: 50_000,
    frequency: "monthly",
    day: 25,
    nextDate: "2026-03-25",
    who: "both",
    categoryId: "housing",
    auto: false,
    paid: false,
    original: null,
    ...fields,
  };
}

export function wireFixedCost(id: string, fields: Partial<WireFixedCost> = {}): WireFixedCost {
  return {
    id,
    name: id,
    amount: 50_000,
    frequency: "monthly",
    day: 25,
    nextDate: "2026-03-25",
    ownerId: null,
    categoryId: "housing",
    autoRecord: false,
    paidThisMonth: false,
    original: null,
    ...fields,
  };
}

/** Whether the key was marked for refresh since it was last written. */
export function isInvalidated(client: QueryClient, key: QueryKey): boolean {
  return client.getQueryState(key)?.isInvalidated === true;
}
