import type { PersistedClient } from "@tanstack/query-persist-client-core";
import { createQueryClient } from "../queryClient";
import {
  boundedJson,
  type CacheStorage,
  cacheKeyOf,
  PERSISTED_CACHE_MAX_AGE_MS,
  persistAccountCache,
} from "./persistedCache";

/** The device's storage as a map, with the keys written in order. */
function memoryStorage() {
  const texts = new Map<string, string>();
  const writes: string[] = [];
  const storage: CacheStorage = {
    get: async (key) => texts.get(key),
    set: async (key, value) => {
      writes.push(key);
      texts.set(key, value);
    },
    del: async (key) => {
      texts.delete(key);
    },
  };
  return { storage, texts, writes };
}

afterEach(() => {
  vi.useRealTimers();
});

describe("persistAccountCache", () => {
  it("restores an account's last-read data into a new page's cache, and only that account's", async () => {
    vi.useFakeTimers();
    const { storage, texts } = memoryStorage();
    const first = createQueryClient();
    const persistence = persistAccountCache(first, "user-a", storage);
    await persistence.restored;
    first.setQueryData(["v2", "categories"], [{ id: "food" }]);
    await vi.advanceTimersByTimeAsync(1000);
    expect([...texts.keys()]).toEqual([cacheKeyOf("user-a")]);

    const reloaded = createQueryClient();
    await persistAccountCache(reloaded, "user-a", storage).restored;
    expect(reloaded.getQueryData(["v2", "categories"])).toEqual([{ id: "food" }]);
    // Shown, but read again by the first screen that uses it.
    expect(reloaded.getQueryState(["v2", "categories"])?.isInvalidated).toBe(true);

    const otherAccount = createQueryClient();
    await persistAccountCache(otherAccount, "user-b", storage).restored;
    expect(otherAccount.getQueryCache().getAll()).toEqual([]);
  });

  it("gathers query changes into one write a second later", async () => {
    vi.useFakeTimers();
    const { storage, writes } = memoryStorage();
    const client = createQueryClient();
    await persistAccountCache(client, "user-a", storage).restored;
    client.setQueryData(["v2", "a"], 1);
    client.setQueryData(["v2", "b"], 2);
    await vi.advanceTimersByTimeAsync(999);
    expect(writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(writes).toEqual([cacheKeyOf("user-a")]);
  });

  it("forgets the account's copy and writes nothing after, even a change still gathering", async () => {
    vi.useFakeTimers();
    const { storage, texts } = memoryStorage();
    const client = createQueryClient();
    const persistence = persistAccountCache(client, "user-a", storage);
    await persistence.restored;
    client.setQueryData(["v2", "a"], 1);
    await vi.advanceTimersByTimeAsync(1000);
    client.setQueryData(["v2", "a"], 2);

    await persistence.forget();
    client.clear();
    await vi.advanceTimersByTimeAsync(5000);
    expect(texts.size).toBe(0);
  });

  it("throws away a copy older than the age limit or of another wire version", async () => {
    const { storage, texts } = memoryStorage();
    const saved = (fields: Partial<PersistedClient>) =>
      JSON.stringify({
        buster: "v2",
        timestamp: Date.now(),
        clientState: {
          mutations: [],
          queries: [
            {
              queryKey: ["v2", "a"],
              queryHash: '["v2","a"]',
              state: { data: 1, dataUpdatedAt: Date.now(), status: "success" },
            },
          ],
        },
        ...fields,
      });
    for (const fields of [
      { timestamp: Date.now() - PERSISTED_CACHE_MAX_AGE_MS - 1 },
      { buster: "v1" },
    ]) {
      texts.set(cacheKeyOf("user-a"), saved(fields));
      const client = createQueryClient();
      await persistAccountCache(client, "user-a", storage).restored;
      expect(client.getQueryData(["v2", "a"])).toBeUndefined();
      expect(texts.has(cacheKeyOf("user-a"))).toBe(false);
    }
    texts.set(cacheKeyOf("user-a"), saved({}));
    const client = createQueryClient();
    await persistAccountCache(client, "user-a", storage).restored;
    expect(client.getQueryData(["v2", "a"])).toBe(1);
  });
});

describe("boundedJson", () => {
  const query = (name: string, updatedAt: number, size: number) => ({
    queryKey: ["v2", name],
    queryHash: `["v2","${name}"]`,
    state: { data: "x".repeat(size), dataUpdatedAt: updatedAt, status: "success" },
  });
  const client = (queries: ReturnType<typeof query>[], mutations: unknown[] = []) =>
    ({
      buster: "v2",
      timestamp: 1,
      clientState: { queries, mutations },
    }) as unknown as PersistedClient;
  const namesIn = (json: string) =>
    (JSON.parse(json) as PersistedClient).clientState.queries.map((q) => q.queryKey[1]);

  it("leaves out the queries updated longest ago until the text fits, keeping queued writes", () => {
    const queued = { mutationKey: ["v2", "addEntry"], state: { variables: "y".repeat(500) } };
    const whole = client(
      [query("new", 3, 1000), query("old", 1, 1000), query("mid", 2, 1000)],
      [queued],
    );
    const limit = JSON.stringify(whole).length - 1500;

    const bounded = boundedJson(whole, limit);

    expect(bounded.length).toBeLessThanOrEqual(limit);
    expect(namesIn(bounded)).toEqual(["new"]);
    expect((JSON.parse(bounded) as PersistedClient).clientState.mutations).toEqual([queued]);
  });

  it("keeps a cache within the limit as it is", () => {
    const whole = client([query("a", 1, 10), query("b", 2, 10)]);
    expect(boundedJson(whole, JSON.stringify(whole).length)).toBe(JSON.stringify(whole));
  });
});
