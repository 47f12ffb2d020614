import { api } from "../../apiRequest";
import type { EntryInput } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Entry } from "../../records";
import { mapEntry, type WireEntry } from "../../wire";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, gate, ok } from "../testing/fakeBackend";
import {
  entry,
  isInvalidated,
  ME,
  PARTNER,
  seededClient,
  wireEntry,
} from "../testing/householdFixtures";

const MARCH = queryKeys.entriesMonth("2026-03");
const SEARCH = queryKeys.search("coffee");

/** March newest first, with one unsorted expense and a search that found e2. */
function ledgerClient() {
  const client = seededClient();
  client.setQueryData(MARCH, [
    entry("e3", "2026-03-14"),
    entry("e2", "2026-03-09", { amount: 27_000, original: { amount: 20, currency: "USD" } }),
    entry("e2b", "2026-03-09"),
    entry("u1", "2026-03-05", { categoryId: null }),
    entry("e1", "2026-03-02"),
  ]);
  client.setQueryData(queryKeys.unsorted, [entry("u1", "2026-03-05", { categoryId: null })]);
  client.setQueryData(SEARCH, [
    entry("e2", "2026-03-09", { amount: 27_000, original: { amount: 20, currency: "USD" } }),
  ]);
  client.setQueryData(queryKeys.month("2026-03"), { spent: 31_000 });
  return client;
}

const ids = (list: readonly Entry[] | undefined) => list?.map((item) => item.id);
const idsOf = (client: ReturnType<typeof ledgerClient>, key: readonly unknown[]) =>
  ids(client.getQueryData<Entry[]>(key));

const coffee: EntryInput = {
  kind: "expense",
  name: "  coffee  ",
  amount: -4_500,
  categoryId: null,
  who: "both",
  date: "2026-03-09",
};

/** A route that answers only when the test opens its gate. */
function held(answer: Parameters<typeof ok>[0]) {
  const hold = gate();
  return {
    open: hold.open,
    route: async () => {
      await hold.opened;
      return ok(answer);
    },
  };
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("addEntry", () => {
  it("shows a provisional entry at the top of its date at once, then the backend's record", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 2, 9, 8, 5));
    const client = ledgerClient();
    const created = wireEntry("e-new", "2026-03-09", {
      name: "coffee",
      amount: 4_500,
      categoryId: null,
      ownerId: null,
    });
    const post = held(created);
    const backend = fakeBackend({ "POST /entries": post.route });

    const adding = createLiveActions(client).addEntry(coffee);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    const body = backend.requests[0]?.body as Record<string, unknown>;
    expect(body).toEqual({
      kind: "expense",
      name: "coffee",
      amount: 4_500,
      currency: "KRW",
      ownerId: null,
      date: "2026-03-09",
      clientId: expect.any(String),
    });
    const provisional: Entry = {
      id: `temp-${body.clientId}`,
      kind: "expense",
      name: "coffee",
      memo: "",
      amount: 4_500,
      categoryId: null,
      who: "both",
      recordedBy: ME,
      date: "2026-03-09",
      time: "08:05",
      fixedId: null,
      original: null,
    };
    expect(client.getQueryData<Entry[]>(MARCH)?.[1]).toEqual(provisional);
    expect(idsOf(client, MARCH)).toEqual(["e3", provisional.id, "e2", "e2b", "u1", "e1"]);
    expect(idsOf(client, queryKeys.unsorted)).toEqual([provisional.id, "u1"]);
    expect(idsOf(client, SEARCH)).toEqual(["e2"]);

    post.open();
    await expect(adding).resolves.toEqual(mapEntry(created, { me: ME, partner: PARTNER }));
    expect(idsOf(client, MARCH)).toEqual(["e3", "e-new", "e2", "e2b", "u1", "e1"]);
    expect(idsOf(client, queryKeys.unsorted)).toEqual(["e-new", "u1"]);
  });

  it.each([
    ["in the household currency", "KRW", true],
    ["without a currency", undefined, true],
    ["in another currency", "USD", false],
  ] as const)("%s is shown before the answer: %s", async (_case, currency, shownAtOnce) => {
    const client = ledgerClient();
    const created = wireEntry("e-new", "2026-03-09", {
      amount: 6_100,
      categoryId: null,
      original: currency === "USD" ? { amount: 4.5, currency: "USD" } : null,
    });
    const post = held(created);
    const backend = fakeBackend({ "POST /entries": post.route });

    const adding = createLiveActions(client).addEntry({ ...coffee, currency });
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));
    expect(backend.requests[0]?.body).toMatchObject({ amount: 4_500, currency: currency ?? "KRW" });
    expect(idsOf(client, MARCH)?.some((id) => id.startsWith("temp-"))).toBe(shownAtOnce);
    expect(idsOf(client, MARCH)).toHaveLength(shownAtOnce ? 6 : 5);

    post.open();
    await adding;
    expect(idsOf(client, MARCH)).toEqual(["e3", "e-new", "e2", "e2b", "u1", "e1"]);
    expect(idsOf(client, queryKeys.unsorted)).toEqual(["e-new", "u1"]);
  });

  it("sends a chosen category and keeps a sorted expense out of the unsorted list", async () => {
    const client = ledgerClient();
    const backend = fakeBackend({ "POST /entries": ok(wireEntry("e-new", "2026-03-20")) });

    await createLiveActions(client).addEntry({
      ...coffee,
      categoryId: "food",
      memo: "with Mina",
      date: "2026-03-20",
    });

    expect(backend.requests[0]?.body).toMatchObject({ categoryId: "food", memo: "with Mina" });
    expect(idsOf(client, MARCH)?.[0]).toBe("e-new");
    expect(idsOf(client, queryKeys.unsorted)).toEqual(["u1"]);
  });

  it("sends a given client id on every repeat, so the backend can answer a retry with the first entry", async () => {
    const client = ledgerClient();
    let answers = 0;
    const backend = fakeBackend({
      "POST /entries": () => (++answers === 1 ? fail(503) : ok(wireEntry("e-new", "2026-03-09"))),
    });
    const actions = createLiveActions(client);
    const input = { ...coffee, clientId: "draft-7" };

    await expect(actions.addEntry(input)).rejects.toMatchObject({ code: "HTTP_503" });
    expect(idsOf(client, MARCH)).toEqual(["e3", "e2", "e2b", "u1", "e1"]);
    await actions.addEntry(input);

    expect(
      backend.requests.map((request) => (request.body as { clientId: string }).clientId),
    ).toEqual(["draft-7", "draft-7"]);
    expect(idsOf(client, MARCH)).toEqual(["e3", "e-new", "e2", "e2b", "u1", "e1"]);
  });

  it("cancels a month load in flight so its older answer cannot undo the change", async () => {
    const client = ledgerClient();
    const staleAnswer = gate();
    const post = held(wireEntry("e-new", "2026-03-09"));
    const backend = fakeBackend({
      "GET /entries": async () => {
        await staleAnswer.opened;
        return ok([wireEntry("e1", "2026-03-02")]);
      },
      "POST /entries": post.route,
    });
    const loading = client
      .query({
        queryKey: MARCH,
        queryFn: async ({ signal }) =>
          (await api.get<WireEntry[]>("/entries", { month: "2026-03" }, signal)).map((wire) =>
            mapEntry(wire, { me: ME, partner: PARTNER }),
          ),
        staleTime: 0,
      })
      .catch((error: unknown) => error);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    const adding = createLiveActions(client).addEntry(coffee);
    await vi.waitFor(() => expect(backend.sent("POST", "/entries")).toHaveLength(1));
    staleAnswer.open();
    await loading;

    expect(backend.requests[0]?.signal?.aborted).toBe(true);
    expect(idsOf(client, MARCH)?.[1]).toMatch(/^temp-/);
    post.open();
    await adding;
    expect(idsOf(client, MARCH)).toContain("e-new");
  });
});

describe("updateEntry", () => {
  const e2 = entry("e2", "2026-03-09", {
    amount: 27_000,
    original: { amount: 20, currency: "USD" },
  });

  it.each([
    [
      "a new amount in the household currency shows at once and clears original",
      { amount: -12_000, currency: "KRW", name: " latte " },
      { amount: 12_000, original: null, name: "latte" },
      { name: "latte", amount: 12_000, currency: "KRW" },
    ],
    [
      "an amount without currency counts as household currency",
      { amount: 12_000 },
      { amount: 12_000, original: null },
      { amount: 12_000, currency: "KRW" },
    ],
    [
      "an amount in another currency waits for the refresh; other fields show at once",
      { amount: 25, currency: "USD", memo: "trip" },
      { memo: "trip" },
      { memo: "trip", amount: 25, currency: "USD" },
    ],
    ["a currency without amount is not sent", { currency: "USD" }, {}, {}],
    [
      "a new date keeps the entry in its old month list",
      { who: "partner", categoryId: null, date: "2026-04-01" },
      { who: "partner", categoryId: null, date: "2026-04-01" },
      { categoryId: null, ownerId: PARTNER, date: "2026-04-01" },
    ],
  ] as const)("%s", async (_case, patch, shown, body) => {
    const client = ledgerClient();
    const answer = held(null);
    const backend = fakeBackend({ "PATCH /entries/e2": answer.route });

    const updating = createLiveActions(client).updateEntry("e2", patch);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual(body);
    expect(client.getQueryData<Entry[]>(MARCH)?.[1]).toEqual({ ...e2, ...shown });
    expect(client.getQueryData<Entry[]>(SEARCH)?.[0]).toEqual({ ...e2, ...shown });
    answer.open();
    await updating;
    expect(isInvalidated(client, MARCH)).toBe(true);
  });
});

describe("updateEntries", () => {
  it.each([
    ["an empty id list", [], { categoryId: "food" }],
    ["a patch with neither category nor who", ["e1"], {}],
    ["a patch whose fields are undefined", ["e1"], { categoryId: undefined, who: undefined }],
  ] as const)("does nothing for %s", async (_case, entryIds, patch) => {
    const client = ledgerClient();
    const before = client.getQueryData(MARCH);
    const backend = fakeBackend();

    await createLiveActions(client).updateEntries(entryIds, patch);

    expect(backend.requests).toEqual([]);
    expect(client.getQueryData(MARCH)).toBe(before);
    expect(isInvalidated(client, MARCH)).toBe(false);
  });

  it("merges the patch into the listed entries at once and sends it as owner ids", async () => {
    const client = ledgerClient();
    const answer = held(null);
    const backend = fakeBackend({ "PATCH /entries": answer.route });

    const updating = createLiveActions(client).updateEntries(["u1", "e1"], {
      categoryId: "cafe",
      who: "partner",
    });
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual({
      ids: ["u1", "e1"],
      patch: { categoryId: "cafe", ownerId: PARTNER },
    });
    const march = client.getQueryData<Entry[]>(MARCH) ?? [];
    expect(
      march.filter((item) => item.categoryId === "cafe").map((item) => [item.id, item.who]),
    ).toEqual([
      ["u1", "partner"],
      ["e1", "partner"],
    ]);
    // A sorted entry leaves the unsorted list only with the refresh.
    expect(client.getQueryData<Entry[]>(queryKeys.unsorted)?.[0]).toMatchObject({
      id: "u1",
      categoryId: "cafe",
    });
    answer.open();
    await updating;
  });
});

describe("deleteEntries and its undo", () => {
  it("sends nothing and changes nothing for an empty list, and neither does its undo", async () => {
    const client = ledgerClient();
    const before = client.getQueriesData({ queryKey: queryKeys.all });
    const backend = fakeBackend();

    const undo = await createLiveActions(client).deleteEntries([]);
    await undo();

    expect(backend.requests).toEqual([]);
    expect(client.getQueriesData({ queryKey: queryKeys.all })).toEqual(before);
    expect(isInvalidated(client, MARCH)).toBe(false);
  });

  it("removes at once, puts back at the date positions, restores the same ids once", async () => {
    const client = ledgerClient();
    const restore = held(null);
    const backend = fakeBackend({
      "DELETE /entries": ok(),
      "POST /entries/restore": restore.route,
    });
    const deleted = ["e2", "e2b", "u1"];

    const undo = await createLiveActions(client).deleteEntries(deleted);
    expect(backend.requests[0]).toMatchObject({
      method: "DELETE",
      path: "/entries",
      body: { ids: deleted },
    });
    expect(idsOf(client, MARCH)).toEqual(["e3", "e1"]);
    expect(idsOf(client, queryKeys.unsorted)).toEqual([]);
    expect(idsOf(client, SEARCH)).toEqual([]);

    const undoing = [undo(), undo()];
    await vi.waitFor(() => expect(backend.sent("POST", "/entries/restore")).toHaveLength(1));
    expect(idsOf(client, MARCH)).toEqual(["e3", "e2", "e2b", "u1", "e1"]);
    expect(idsOf(client, queryKeys.unsorted)).toEqual(["u1"]);
    // Search results never receive entries back; the refresh does that.
    expect(idsOf(client, SEARCH)).toEqual([]);
    restore.open();
    await Promise.all(undoing);
    await undo();

    expect(backend.sent("POST", "/entries/restore").map((request) => request.body)).toEqual([
      { ids: deleted },
    ]);
    expect(isInvalidated(client, MARCH)).toBe(true);
  });

  it("can be retried after a failed restore, without doubling entries", async () => {
    const client = ledgerClient();
    const backend = fakeBackend({ "DELETE /entries": ok(), "POST /entries/restore": fail(503) });
    const undo = await createLiveActions(client).deleteEntries(["e2"]);

    await expect(undo()).rejects.toMatchObject({ code: "HTTP_503" });
    // No rollback: the entry stays back in place until the refresh says otherwise.
    expect(idsOf(client, MARCH)).toEqual(["e3", "e2", "e2b", "u1", "e1"]);

    backend.route("POST /entries/restore", ok());
    await undo();
    await undo();
    expect(backend.sent("POST", "/entries/restore")).toHaveLength(2);
    expect(idsOf(client, MARCH)).toEqual(["e3", "e2", "e2b", "u1", "e1"]);
  });
});

describe("a refused entry write", () => {
  it.each([
    [
      "addEntry",
      "POST /entries",
      (actions: ReturnType<typeof createLiveActions>) => actions.addEntry(coffee),
    ],
    [
      "updateEntry",
      "PATCH /entries/e2",
      (actions: ReturnType<typeof createLiveActions>) =>
        actions.updateEntry("e2", { amount: 1, name: "x" }),
    ],
    [
      "updateEntries",
      "PATCH /entries",
      (actions: ReturnType<typeof createLiveActions>) =>
        actions.updateEntries(["u1"], { categoryId: "food" }),
    ],
    [
      "deleteEntries",
      "DELETE /entries",
      (actions: ReturnType<typeof createLiveActions>) => actions.deleteEntries(["e3", "u1"]),
    ],
  ])(
    "%s leaves every list exactly as before, rethrows and still refreshes",
    async (_name, route, run) => {
      const client = ledgerClient();
      const before = client.getQueriesData({ queryKey: queryKeys.entries });
      fakeBackend({ [route]: fail(422, "INVALID") });

      await expect(run(createLiveActions(client))).rejects.toMatchObject({
        code: "INVALID",
        status: 422,
      });

      expect(client.getQueriesData({ queryKey: queryKeys.entries })).toEqual(before);
      expect(isInvalidated(client, MARCH)).toBe(true);
      expect(isInvalidated(client, queryKeys.month("2026-03"))).toBe(true);
    },
  );

  it("when refused late, keeps what other writes changed meanwhile", async () => {
    const client = ledgerClient();
    const refusal = gate();
    const backend = fakeBackend({
      "POST /entries": async (request) => {
        if ((request.body as { name: string }).name === "coffee") {
          await refusal.opened;
          return fail(503);
        }
        return ok(wireEntry("e9", "2026-03-10", { name: "tea" }));
      },
      "PATCH /entries/e1": ok(),
    });
    const actions = createLiveActions(client);

    const refused = actions.addEntry(coffee);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));
    await actions.addEntry({ ...coffee, name: "tea", date: "2026-03-10" });
    await actions.updateEntry("e1", { name: "renamed" });
    refusal.open();
    await expect(refused).rejects.toMatchObject({ status: 503 });

    const march = client.getQueryData<Entry[]>(MARCH) ?? [];
    expect(ids(march)).toEqual(["e3", "e9", "e2", "e2b", "u1", "e1"]);
    expect(march.at(-1)?.name).toBe("renamed");
  });
});
