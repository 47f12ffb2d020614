import { onlineManager, type QueryClient } from "@tanstack/react-query";
import type { EntryInput } from "../dataSource";
import { queryKeys } from "../queryKeys";
import type { Entry } from "../records";
import { createLiveActions } from "./liveActions";
import { type CacheStorage, cacheKeyOf, persistAccountCache } from "./persistedCache";
import { onQueuedWriteRefused, type RefusedWrite } from "./refusedWrites";
import { fail, fakeBackend, ok } from "./testing/fakeBackend";
import { entry, seededClient, wireEntry } from "./testing/householdFixtures";

const MARCH = queryKeys.entriesMonth("2026-03");

const expense = (name: string, clientId: string): EntryInput => ({
  kind: "expense",
  name,
  amount: 4_500,
  categoryId: null,
  who: "both",
  date: "2026-03-09",
  clientId,
});

function marchClient(): QueryClient {
  const client = seededClient();
  client.setQueryData(MARCH, [entry("e1", "2026-03-02")]);
  return client;
}

/** A backend that records each write and answers an add with an entry named after it. */
function recordingBackend() {
  const backend = fakeBackend({
    "POST /entries": (request) => {
      const { name } = request.body as { name: string };
      return ok(wireEntry(`e-${name}`, "2026-03-09", { name }));
    },
    "PATCH /entries/e-tea": ok(),
    "DELETE /entries": ok(),
    "GET /entries": ok([]),
    "GET /fixed": ok([]),
  });
  const writes = () =>
    backend.requests
      .filter((request) => request.method !== "GET")
      .map((request) => `${request.method} ${request.path} ${JSON.stringify(request.body)}`);
  return { backend, writes };
}

function memoryStorage(): CacheStorage & { texts: Map<string, string> } {
  const texts = new Map<string, string>();
  return {
    texts,
    get: async (key) => texts.get(key),
    set: async (key, value) => {
      texts.set(key, value);
    },
    del: async (key) => {
      texts.delete(key);
    },
  };
}

const idsIn = (client: QueryClient) =>
  client.getQueryData<Entry[]>(MARCH)?.map((listed) => listed.id);

afterEach(() => {
  onlineManager.setOnline(true);
  vi.unstubAllGlobals();
});

describe("entry writes made offline", () => {
  it("are shown at once, then sent when the network returns, each entry's in the order made", async () => {
    const { writes } = recordingBackend();
    const client = marchClient();
    client.mount();
    onlineManager.setOnline(false);
    const actions = createLiveActions(client);

    await actions.addEntry(expense("coffee", "c1"));
    const tea = await actions.addEntry(expense("tea", "c2"));
    const cake = await actions.addEntry(expense("cake", "c3"));
    await actions.updateEntry(tea.id, { memo: "green" });
    await actions.deleteEntries([cake.id]);

    expect(writes()).toEqual([]);
    expect(idsIn(client)).toEqual(["temp-c2", "temp-c1", "e1"]);

    onlineManager.setOnline(true);
    await vi.waitFor(() => expect(writes()).toHaveLength(5));
    const added = (name: string, clientId: string) =>
      `POST /entries ${JSON.stringify({ kind: "expense", name, amount: 4500, currency: "KRW", ownerId: null, date: "2026-03-09", clientId })}`;
    expect(writes()).toEqual([
      added("coffee", "c1"),
      added("tea", "c2"),
      added("cake", "c3"),
      'PATCH /entries/e-tea {"memo":"green"}',
      'DELETE /entries {"ids":["e-cake"]}',
    ]);
    client.unmount();
  });

  it("survive a reload and are sent once, with the same client id, from the new page", async () => {
    const { writes } = recordingBackend();
    const storage = memoryStorage();
    onlineManager.setOnline(false);
    const before = marchClient();
    await persistAccountCache(before, "user-a", storage).restored;
    await createLiveActions(before).addEntry(expense("coffee", "c1"));
    // Written at once, not a second later: the page may be closed right away.
    await vi.waitFor(() => expect(storage.texts.get(cacheKeyOf("user-a"))).toContain('"c1"'));

    const reloaded = seededClient();
    reloaded.mount();
    await persistAccountCache(reloaded, "user-a", storage).restored;
    expect(idsIn(reloaded)).toEqual(["temp-c1", "e1"]);

    onlineManager.setOnline(true);
    await vi.waitFor(() => expect(idsIn(reloaded)).toContain("e-coffee"));
    expect(writes()).toHaveLength(1);
    expect(writes()[0]).toContain('"clientId":"c1"');
    reloaded.unmount();
  });

  it("a write kept while its requests got no answer is sent from the reloaded page", async () => {
    const { backend, writes } = recordingBackend();
    backend.route("POST /entries", () => {
      throw new TypeError("Failed to fetch");
    });
    const storage = memoryStorage();
    const before = marchClient();
    await persistAccountCache(before, "user-a", storage).restored;
    await createLiveActions(before).addEntry(expense("coffee", "c1"));
    await vi.waitFor(() => expect(storage.texts.get(cacheKeyOf("user-a"))).toContain('"c1"'));
    // The device as the page left it while the write was between two attempts.
    const device = memoryStorage();
    device.texts.set(cacheKeyOf("user-a"), storage.texts.get(cacheKeyOf("user-a")) ?? "");
    // The old page is gone: offline, its next attempt pauses for good (it is never resumed).
    onlineManager.setOnline(false);
    const [oldWrite] = before.getMutationCache().getAll();
    await vi.waitFor(() => expect(oldWrite?.state.isPaused).toBe(true), { timeout: 5000 });

    backend.route("POST /entries", ok(wireEntry("e-coffee", "2026-03-09", { name: "coffee" })));
    const reloaded = seededClient();
    reloaded.mount();
    await persistAccountCache(reloaded, "user-a", device).restored;
    onlineManager.setOnline(true);
    await vi.waitFor(() => expect(idsIn(reloaded)).toContain("e-coffee"));
    expect(writes().filter((write) => write.includes('"clientId":"c1"'))).toHaveLength(2);
    reloaded.unmount();
  });

  it("a write whose request got no answer is sent again rather than undone", async () => {
    let attempts = 0;
    const { backend, writes } = recordingBackend();
    backend.route("POST /entries", () => {
      attempts += 1;
      if (attempts === 1) throw new TypeError("Failed to fetch");
      return ok(wireEntry("e-coffee", "2026-03-09", { name: "coffee" }));
    });
    const client = marchClient();

    const shown = await createLiveActions(client).addEntry(expense("coffee", "c1"));
    expect(shown.id).toBe("temp-c1");
    expect(idsIn(client)).toContain("temp-c1");

    await vi.waitFor(() => expect(idsIn(client)).toContain("e-coffee"), { timeout: 3000 });
    expect(writes().map((write) => JSON.parse(write.slice(write.indexOf("{"))).clientId)).toEqual([
      "c1",
      "c1",
    ]);
  });

  it("a queued write the backend refuses is told with its entry's name, and taken back", async () => {
    const { backend } = recordingBackend();
    backend.route("POST /entries", fail(422, "VALIDATION_FAILED"));
    const refused: RefusedWrite[] = [];
    const stop = onQueuedWriteRefused((write) => refused.push(write));
    const client = marchClient();
    client.mount();
    await persistAccountCache(client, "user-a", memoryStorage()).restored;
    const actions = createLiveActions(client);

    // Refused while online: the action itself rejects, nothing is told besides.
    await expect(actions.addEntry(expense("tea", "c0"))).rejects.toMatchObject({ status: 422 });
    onlineManager.setOnline(false);
    await actions.addEntry(expense("coffee", "c1"));
    onlineManager.setOnline(true);

    await vi.waitFor(() => expect(refused).toHaveLength(1));
    expect(refused[0]).toMatchObject({ name: "coffee", error: { code: "VALIDATION_FAILED" } });
    expect(idsIn(client)).toEqual(["e1"]);
    stop();
    client.unmount();
  });
});
