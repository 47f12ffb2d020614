import {
  type PersistedClient,
  type Persister,
  persistQueryClientRestore,
  persistQueryClientSave,
} from "@tanstack/query-persist-client-core";
import type { Mutation, QueryClient } from "@tanstack/react-query";
import { createStore, del, get, set } from "idb-keyval";
import { errorCodeOf } from "../apiError";
import { isUnsentEntryWrite } from "./actions/entryActions";
import { registerLiveActionMutations } from "./liveActions";
import { announceQueuedWriteRefused, type RefusedWrite } from "./refusedWrites";

/**
 * The most a signed-in account's persisted cache may take, in characters of
 * its JSON (about 2 MB of entries at 2,000 entries in a month: two busy months
 * with everything else). Past it, the queries updated longest ago are left out
 * until it fits; queued writes are always kept.
 */
export const PERSISTED_CACHE_LIMIT = 4_000_000;

/** Last-read data older than this is not shown: it is thrown away when restored. */
export const PERSISTED_CACHE_MAX_AGE_MS = 30 * 24 * 60 * 60 * 1000;

/** Changes with the wire version: a cache of another version is thrown away. */
const BUSTER = "v2";

/** How long query changes gather before one write; a queued write is written at once. */
const QUERY_WRITE_DELAY_MS = 1000;

/** Where persisted caches live: one text per key. */
export interface CacheStorage {
  get(key: string): Promise<string | undefined>;
  set(key: string, value: string): Promise<void>;
  del(key: string): Promise<void>;
}

/** The device's IndexedDB database of persisted caches; null where there is none. */
export function indexedDbCacheStorage(): CacheStorage | null {
  if (typeof indexedDB === "undefined") return null;
  const store = createStore("bilvaro-cache", "accounts");
  return {
    get: (key) => get<string>(key, store),
    set: (key, value) => set(key, value, store),
    del: (key) => del(key, store),
  };
}

/** Each account has its own key: one account never reads another's cache on a shared device. */
export const cacheKeyOf = (userId: string) => `account:${userId}`;

/**
 * The persisted client as JSON, within `limit` characters when its queued
 * writes alone fit: the queries updated longest ago are left out first.
 */
export function boundedJson(client: PersistedClient, limit = PERSISTED_CACHE_LIMIT): string {
  const whole = JSON.stringify(client);
  if (whole.length <= limit) return whole;
  const { queries } = client.clientState;
  // Each query's text and the comma between it and the next.
  const sizes = new Map(queries.map((query) => [query, JSON.stringify(query).length + 1]));
  const oldestFirst = [...queries].sort((a, b) => a.state.dataUpdatedAt - b.state.dataUpdatedAt);
  const left = new Set(queries);
  let length = whole.length;
  for (const query of oldestFirst) {
    if (length <= limit) break;
    left.delete(query);
    length -= sizes.get(query) ?? 0;
  }
  return JSON.stringify({
    ...client,
    clientState: { ...client.clientState, queries: queries.filter((query) => left.has(query)) },
  });
}

/**
 * A persister of one account's cache. Writes go one after another in the order
 * given; `removeClient` drops a write not yet started and waits for the one
 * running, so that nothing is written after the removal.
 */
export function accountPersister(
  storage: CacheStorage,
  userId: string,
): Persister & { flush(): Promise<void> } {
  const key = cacheKeyOf(userId);
  let waiting: PersistedClient | null = null;
  let chain: Promise<void> = Promise.resolve();

  function flush(): Promise<void> {
    chain = chain.then(async () => {
      const client = waiting;
      waiting = null;
      if (client) await storage.set(key, boundedJson(client));
    });
    return chain;
  }

  return {
    persistClient(client) {
      waiting = client;
      return flush();
    },
    async restoreClient() {
      const text = await storage.get(key);
      if (text === undefined) return undefined;
      const client = JSON.parse(text) as PersistedClient;
      // A write kept while it was being sent is sent again: it is resumed with the paused ones.
      for (const mutation of client.clientState.mutations) {
        if (mutation.state.status === "pending") mutation.state.isPaused = true;
      }
      return client;
    },
    removeClient() {
      waiting = null;
      chain = chain.then(() => storage.del(key));
      return chain;
    },
    flush,
  };
}

/** An account's cache kept on the device while the account is signed in on this page. */
export interface CachePersistence {
  /** Settles once the last-read data is in the cache (or there was none to restore). */
  readonly restored: Promise<void>;
  /** Stops writing; a change not yet written is left out. */
  stop(): void;
  /** Stops writing and removes the account's persisted cache from the device. */
  forget(): Promise<void>;
}

/**
 * Restores the account's last-read data and its unsent entry writes into
 * `client` and sends those writes on (or leaves them waiting for the network),
 * then keeps it all written: changes gathered for a second, a write that
 * starts waiting for the network at once, and anything waiting when the page is hidden or left.
 */
export function persistAccountCache(
  client: QueryClient,
  userId: string,
  storage: CacheStorage,
): CachePersistence {
  const persister = accountPersister(storage, userId);
  const options = {
    queryClient: client,
    persister,
    buster: BUSTER,
    dehydrateOptions: { shouldDehydrateMutation: isUnsentEntryWrite },
  };
  // A kept write takes its request and callbacks from its name's defaults when restored.
  registerLiveActionMutations(client);
  watchQueuedWrites(client);
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const unsubscribers: (() => void)[] = [];

  const save = () => {
    clearTimeout(timer);
    timer = undefined;
    if (!stopped) void persistQueryClientSave(options).catch(() => {});
  };
  const saveSoon = () => {
    if (timer === undefined && !stopped) timer = setTimeout(save, QUERY_WRITE_DELAY_MS);
  };
  const onHidden = () => {
    if (timer !== undefined) save();
  };

  const restored = persistQueryClientRestore({ ...options, maxAge: PERSISTED_CACHE_MAX_AGE_MS })
    // An unreadable cache has been removed; the page reads from the backend.
    .catch(() => {})
    .then(() => {
      if (stopped) return;
      // Last-read data is shown at once but is never taken as fresh: each screen reads
      // it again on mount, and keeps showing it if that read fails.
      void client.invalidateQueries({ refetchType: "none" });
      // Kept writes go out in order now, or wait for the network.
      void client.resumePausedMutations();
      unsubscribers.push(
        client.getQueryCache().subscribe((event) => {
          if (event.type === "added" || event.type === "removed" || event.type === "updated") {
            saveSoon();
          }
        }),
        client.getMutationCache().subscribe((event) => {
          if (event.type !== "added" && event.type !== "removed" && event.type !== "updated") {
            return;
          }
          const { mutation } = event;
          // A write that now waits for the network is on the device before the page can go.
          const waiting =
            mutation !== undefined &&
            isUnsentEntryWrite(mutation) &&
            (mutation.state.isPaused || mutation.state.failureCount > 0);
          if (waiting) save();
          else saveSoon();
        }),
      );
      window.addEventListener("pagehide", onHidden);
      document.addEventListener("visibilitychange", onHidden);
      unsubscribers.push(() => {
        window.removeEventListener("pagehide", onHidden);
        document.removeEventListener("visibilitychange", onHidden);
      });
    });

  function stop() {
    stopped = true;
    clearTimeout(timer);
    for (const unsubscribe of unsubscribers.splice(0)) unsubscribe();
  }

  return {
    restored,
    stop,
    async forget() {
      stop();
      await restored;
      await persister.removeClient();
    },
  };
}

type AnyMutation = Mutation<unknown, Error, unknown, unknown>;

const watched = new WeakSet<QueryClient>();
/** Writes that have waited for the network (offline, unanswered, or kept across a reload). */
const queued = new WeakSet<AnyMutation>();

/**
 * Tells the listeners of each entry write of `client` that waited for the
 * network and then failed with an answer from the backend. Once per client.
 */
export function watchQueuedWrites(client: QueryClient): void {
  if (watched.has(client)) return;
  watched.add(client);
  client.getMutationCache().subscribe((event) => {
    const mutation = event.mutation as AnyMutation | undefined;
    if (!mutation || (event.type !== "added" && event.type !== "updated")) return;
    const { state } = mutation;
    if (isUnsentEntryWrite(mutation) && (state.isPaused || state.failureCount > 0)) {
      queued.add(mutation);
    }
    if (
      !queued.has(mutation) ||
      state.status !== "error" ||
      errorCodeOf(state.error) === "NETWORK"
    ) {
      return;
    }
    queued.delete(mutation);
    const variables = state.variables as { input?: { name?: string } } | undefined;
    const refused: RefusedWrite = {
      name: variables?.input?.name?.trim() ?? null,
      error: state.error,
    };
    announceQueuedWriteRefused(refused);
  });
}
