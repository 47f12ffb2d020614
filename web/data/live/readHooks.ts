import { type QueryClient, useQuery, useQueryClient } from "@tanstack/react-query";
import { useStore } from "zustand";
import { api, apiRequest, fetchAllPages, type Query } from "../apiRequest";
import { apiTokenSlot } from "../apiToken";
import type { Loadable } from "../dataSource";
import { queryKeys } from "../queryKeys";
import type {
  Account,
  Briefing,
  Category,
  Entry,
  FixedCost,
  Household,
  MonthKey,
  Notice,
  NotificationPrefs,
  Preset,
} from "../records";
import { signInProvider } from "../signInProvider";
import {
  mapAccount,
  mapBriefing,
  mapCategory,
  mapEntry,
  mapFixedCost,
  mapHousehold,
  mapNotice,
  mapPreset,
  type WireAccountPayload,
  type WireBriefing,
  type WireCategory,
  type WireEntry,
  type WireFixedCost,
  type WireNotice,
  type WirePreset,
} from "../wire";
import { accountQuery, loadMemberIds } from "./accountQuery";
import { toLoadable } from "./toLoadable";

const holdsToken = ({ token }: { token: string | null }) => token !== null;

/** Reads run only while a session holds an access token; without one they stay loading. */
function useHasSession(): boolean {
  return useStore(apiTokenSlot, holdsToken);
}

function useAccountQuery<T>(select: (payload: WireAccountPayload) => T) {
  return useQuery({ ...accountQuery, enabled: useHasSession(), select });
}

export function useHousehold(): Loadable<Household> {
  const query = useAccountQuery((payload) =>
    payload.household ? mapHousehold(payload.household, payload.me.id) : null,
  );
  const { data, ...state } = toLoadable(query);
  // An account without a household is a known answer: no data, not loading, no error.
  if (data === null) return { ...state, data: undefined, loading: false, error: false };
  return { ...state, data };
}

export function useAccount(): Loadable<Account> {
  return toLoadable(useAccountQuery((payload) => mapAccount(payload, signInProvider())));
}

export function useNotifPrefs(): Loadable<NotificationPrefs> {
  return toLoadable(useAccountQuery((payload) => payload.notificationPrefs));
}

/** An entry list: every page, mapped with the member ids fetched alongside. */
async function loadEntries(
  client: QueryClient,
  query: Query,
  signal: AbortSignal,
): Promise<Entry[]> {
  const [ids, wire] = await Promise.all([
    loadMemberIds(client),
    fetchAllPages<WireEntry>("/entries", query, signal),
  ]);
  return wire.map((entry) => mapEntry(entry, ids));
}

export function useEntries(month: MonthKey): Loadable<Entry[]> {
  const client = useQueryClient();
  return toLoadable(
    useQuery({
      queryKey: queryKeys.entriesMonth(month),
      queryFn: ({ signal }) => loadEntries(client, { month }, signal),
      enabled: useHasSession(),
    }),
  );
}

export function useUnsorted(): Loadable<Entry[]> {
  const client = useQueryClient();
  return toLoadable(
    useQuery({
      queryKey: queryKeys.unsorted,
      queryFn: ({ signal }) => loadEntries(client, { unsorted: true, limit: 1000 }, signal),
      enabled: useHasSession(),
    }),
  );
}

const NO_RESULTS: Loadable<Entry[]> = { data: [], loading: false, error: false, retry: () => {} };

/** Search reads only the first page; a blank text answers an empty list without a request. */
export function useSearch(text: string): Loadable<Entry[]> {
  const client = useQueryClient();
  const q = text.trim();
  const hasSession = useHasSession();
  const query = useQuery({
    queryKey: queryKeys.search(q),
    queryFn: async ({ signal }) => {
      const [ids, page] = await Promise.all([
        loadMemberIds(client),
        apiRequest<WireEntry[]>("GET", "/entries", { query: { q }, signal }),
      ]);
      return page.data.map((entry) => mapEntry(entry, ids));
    },
    enabled: hasSession && q !== "",
    staleTime: 30_000,
  });
  return q === "" ? NO_RESULTS : toLoadable(query);
}

export function usePresets(): Loadable<Preset[]> {
  const client = useQueryClient();
  return toLoadable(
    useQuery({
      queryKey: queryKeys.presets,
      queryFn: async ({ signal }) => {
        const [ids, wire] = await Promise.all([
          loadMemberIds(client),
          api.get<WirePreset[]>("/entries/presets", undefined, signal),
        ]);
        return wire.map((preset) => mapPreset(preset, ids));
      },
      enabled: useHasSession(),
      staleTime: 600_000,
    }),
  );
}

export function useMonthSpent(month: MonthKey): Loadable<number> {
  return toLoadable(
    useQuery({
      queryKey: queryKeys.month(month),
      queryFn: ({ signal }) => api.get<{ spent: number }>(`/months/${month}`, undefined, signal),
      select: (summary) => summary.spent,
      enabled: useHasSession(),
    }),
  );
}

export function useCategories(): Loadable<Category[]> {
  return toLoadable(
    useQuery({
      queryKey: queryKeys.categories,
      queryFn: async ({ signal }) =>
        (await api.get<WireCategory[]>("/categories", undefined, signal)).map(mapCategory),
      enabled: useHasSession(),
      staleTime: 300_000,
    }),
  );
}

export function useFixed(): Loadable<FixedCost[]> {
  const client = useQueryClient();
  return toLoadable(
    useQuery({
      queryKey: queryKeys.fixed,
      queryFn: async ({ signal }) => {
        const [ids, wire] = await Promise.all([
          loadMemberIds(client),
          api.get<WireFixedCost[]>("/fixed", undefined, signal),
        ]);
        return wire.map((cost) => mapFixedCost(cost, ids));
      },
      enabled: useHasSession(),
    }),
  );
}

/** Notifications stay current while shown: every 30 s and when the window regains focus. */
export function useNotifs(): Loadable<Notice[]> {
  return toLoadable(
    useQuery({
      queryKey: queryKeys.notifications,
      queryFn: async ({ signal }) =>
        (await api.get<WireNotice[]>("/notifications", { limit: 30 }, signal)).map(mapNotice),
      enabled: useHasSession(),
      staleTime: 20_000,
      refetchInterval: 30_000,
      refetchOnWindowFocus: true,
    }),
  );
}

export function useBriefings(): Loadable<Briefing[]> {
  return toLoadable(
    useQuery({
      queryKey: queryKeys.briefings,
      queryFn: async ({ signal }) =>
        (await api.get<WireBriefing[]>("/briefings", undefined, signal)).map(mapBriefing),
      enabled: useHasSession(),
      staleTime: 1_800_000,
    }),
  );
}
