import { QueryObserver } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import { queryKeys } from "../../queryKeys";
import type { Category } from "../../records";
import { mapCategory, type WireCategory } from "../../wire";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, gate, ok } from "../testing/fakeBackend";
import { category, isInvalidated, seededClient, wireCategory } from "../testing/householdFixtures";

function categoriesClient() {
  const client = seededClient();
  client.setQueryData(queryKeys.categories, [
    category("food", 0),
    category("cafe", 1),
    category("home", 2),
    category("salary", 0, { kind: "income" }),
  ]);
  return client;
}

const orderOf = (client: ReturnType<typeof categoriesClient>) =>
  client.getQueryData<Category[]>(queryKeys.categories)?.map((item) => [item.id, item.order]);

afterEach(() => vi.unstubAllGlobals());

describe("category writes that answer with the category", () => {
  it("sets a budget as an absolute amount and replaces the cached category", async () => {
    const client = categoriesClient();
    const backend = fakeBackend({
      "PATCH /categories/cafe": ok(wireCategory("cafe", 1, { budget: 80_000 })),
    });

    await createLiveActions(client).setCategoryBudget("cafe", -80_000);
    await createLiveActions(client).setCategoryBudget("cafe", null);

    expect(backend.requests.map((request) => request.body)).toEqual([
      { budget: 80_000 },
      { budget: null },
    ]);
    expect(client.getQueryData<Category[]>(queryKeys.categories)?.[1]).toMatchObject({
      id: "cafe",
      budget: 80_000,
    });
    expect(isInvalidated(client, queryKeys.categories)).toBe(true);
  });

  it.each([
    [
      "kind defaults to expense; no icon unless given",
      { name: "  pets " },
      { name: "pets", kind: "expense" },
    ],
    [
      "kind and icon as given",
      { name: "bonus", kind: "income", icon: "gift" },
      { name: "bonus", kind: "income", icon: "gift" },
    ],
  ] as const)("adds a category: %s", async (_case, input, body) => {
    const client = categoriesClient();
    const created: WireCategory = wireCategory("new", 3, { name: body.name, kind: body.kind });
    const backend = fakeBackend({ "POST /categories": ok(created) });

    await expect(createLiveActions(client).addCategory(input)).resolves.toEqual(
      mapCategory(created),
    );

    expect(backend.requests[0]?.body).toEqual(body);
    expect(client.getQueryData<Category[]>(queryKeys.categories)?.at(-1)).toEqual(
      mapCategory(created),
    );
  });

  it("does not create a categories list that was never loaded", async () => {
    const client = seededClient();
    fakeBackend({ "POST /categories": ok(wireCategory("new", 0)) });

    await createLiveActions(client).addCategory({ name: "new" });

    expect(client.getQueryData(queryKeys.categories)).toBeUndefined();
  });
});

describe("category changes that send nothing", () => {
  it.each([
    [
      "rename to blanks",
      (actions: ReturnType<typeof createLiveActions>) => actions.renameCategory("cafe", "   "),
    ],
    [
      "merge into itself",
      (actions: ReturnType<typeof createLiveActions>) => actions.mergeCategory("cafe", "cafe"),
    ],
    [
      "reorder nothing",
      (actions: ReturnType<typeof createLiveActions>) => actions.reorderCategories([]),
    ],
  ])("%s", async (_case, run) => {
    const client = categoriesClient();
    const before = client.getQueryData(queryKeys.categories);
    const backend = fakeBackend();

    await run(createLiveActions(client));

    expect(backend.requests).toEqual([]);
    expect(client.getQueryData(queryKeys.categories)).toBe(before);
    expect(isInvalidated(client, queryKeys.categories)).toBe(false);
  });

  it("renames with the trimmed name", async () => {
    const client = categoriesClient();
    const backend = fakeBackend({
      "PATCH /categories/cafe": ok(wireCategory("cafe", 1, { name: "coffee" })),
    });

    await createLiveActions(client).renameCategory("cafe", " coffee ");

    expect(backend.requests[0]?.body).toEqual({ name: "coffee" });
    expect(client.getQueryData<Category[]>(queryKeys.categories)?.[1]?.name).toBe("coffee");
  });
});

describe("reorderCategories", () => {
  it("orders the listed categories 0, 1, 2 at once, then takes the answered list", async () => {
    const client = categoriesClient();
    const answer = gate();
    const answered = [wireCategory("home", 0), wireCategory("food", 1), wireCategory("cafe", 2)];
    const backend = fakeBackend({
      "PUT /categories/order": async () => {
        await answer.opened;
        return ok(answered);
      },
    });

    const reordering = createLiveActions(client).reorderCategories(["home", "food", "cafe"]);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual({ ids: ["home", "food", "cafe"] });
    expect(orderOf(client)).toEqual([
      ["food", 1],
      ["cafe", 2],
      ["home", 0],
      ["salary", 0],
    ]);
    answer.open();
    await reordering;
    expect(client.getQueryData(queryKeys.categories)).toEqual(answered.map(mapCategory));
    expect(isInvalidated(client, queryKeys.categories)).toBe(false);
  });

  it("puts the old order back when refused", async () => {
    const client = categoriesClient();
    const before = orderOf(client);
    fakeBackend({ "PUT /categories/order": fail(409) });

    await expect(
      createLiveActions(client).reorderCategories(["cafe", "food"]),
    ).rejects.toMatchObject({ status: 409 });

    expect(orderOf(client)).toEqual(before);
    expect(isInvalidated(client, queryKeys.categories)).toBe(true);
  });

  it("keeps the newest order when an older answer arrives late, and refetches once both settled", async () => {
    const client = categoriesClient();
    const late = gate();
    const newest = [wireCategory("cafe", 0), wireCategory("food", 1), wireCategory("home", 2)];
    const backend = fakeBackend({
      "PUT /categories/order": async (request) => {
        if ((request.body as { ids: string[] }).ids[0] === "home") {
          await late.opened;
          return ok([wireCategory("home", 0), wireCategory("food", 1), wireCategory("cafe", 2)]);
        }
        return ok(newest);
      },
    });
    const actions = createLiveActions(client);

    const older = actions.reorderCategories(["home", "food", "cafe"]);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));
    await actions.reorderCategories(["cafe", "food", "home"]);
    expect(client.getQueryData(queryKeys.categories)).toEqual(newest.map(mapCategory));
    expect(isInvalidated(client, queryKeys.categories)).toBe(false);

    late.open();
    await older;
    expect(client.getQueryData(queryKeys.categories)).toEqual(newest.map(mapCategory));
    expect(isInvalidated(client, queryKeys.categories)).toBe(true);
  });

  it("when refused late, puts back only its own orders", async () => {
    const client = categoriesClient();
    const refusal = gate();
    const backend = fakeBackend({
      "PUT /categories/order": async (request) => {
        if ((request.body as { ids: string[] }).ids.includes("home")) {
          await refusal.opened;
          return fail(503);
        }
        return ok([wireCategory("food", 0), wireCategory("cafe", 1), wireCategory("home", 5)]);
      },
    });
    const actions = createLiveActions(client);

    const refused = actions.reorderCategories(["home", "food"]);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));
    // The newer reorder answers first; its answer replaces the list (home 5 there).
    await actions.reorderCategories(["food", "cafe"]);
    refusal.open();
    await expect(refused).rejects.toMatchObject({ status: 503 });

    // The newer answer stands: the refusal does not bring back the order from before it.
    expect(orderOf(client)).toEqual([
      ["food", 0],
      ["cafe", 1],
      ["home", 5],
    ]);
    expect(isInvalidated(client, queryKeys.categories)).toBe(true);
  });
});

describe("merging and deleting a category", () => {
  /** Keeps the cached fixed costs observed, so invalidating them starts a real refetch. */
  function watchFixed(client: ReturnType<typeof categoriesClient>) {
    client.setQueryData(queryKeys.fixed, []);
    const observer = new QueryObserver(client, {
      queryKey: queryKeys.fixed,
      queryFn: ({ signal }) => api.get("/fixed", undefined, signal),
      staleTime: Number.POSITIVE_INFINITY,
    });
    return observer.subscribe(() => {});
  }

  it.each([
    ["merge", "POST /categories/cafe/merge", { intoId: "food" }, ok(), undefined],
    ["merge, refused", "POST /categories/cafe/merge", { intoId: "food" }, fail(404), 404],
    ["delete", "DELETE /categories/cafe", undefined, ok(), undefined],
    ["delete, refused", "DELETE /categories/cafe", undefined, fail(404), 404],
  ])("%s waits for the refetch of what moved", async (name, route, body, answer, refusal) => {
    const client = categoriesClient();
    client.setQueryData(queryKeys.entriesMonth("2026-03"), []);
    client.setQueryData(queryKeys.month("2026-03"), { spent: 0 });
    const refetch = gate();
    const backend = fakeBackend({
      [route]: answer,
      "GET /fixed": async () => {
        await refetch.opened;
        return ok([]);
      },
    });
    const stopWatching = watchFixed(client);
    const actions = createLiveActions(client);
    let settled = false;

    const running = (
      name.startsWith("merge")
        ? actions.mergeCategory("cafe", "food")
        : actions.deleteCategory("cafe")
    )
      .catch((error: unknown) => error)
      .finally(() => {
        settled = true;
      });
    await vi.waitFor(() => expect(backend.sent("GET", "/fixed")).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual(body);
    for (const key of [
      queryKeys.categories,
      queryKeys.entriesMonth("2026-03"),
      queryKeys.month("2026-03"),
    ]) {
      expect(isInvalidated(client, key)).toBe(true);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(settled).toBe(false);
    refetch.open();
    const outcome = await running;
    if (refusal === undefined) expect(outcome).toBeUndefined();
    else expect(outcome).toMatchObject({ status: refusal });
    stopWatching();
  });
});
