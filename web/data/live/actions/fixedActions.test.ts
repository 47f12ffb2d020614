import { QueryObserver } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { FixedCostInput } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { FixedCost } from "../../records";
import { mapFixedCost } from "../../wire";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, gate, ok } from "../testing/fakeBackend";
import {
  fixedCost,
  isInvalidated,
  ME,
  PARTNER,
  seededClient,
  wireFixedCost,
} from "../testing/householdFixtures";
import { changedFixedFields } from "./fixedActions";

const context = { ids: { me: ME, partner: PARTNER }, currency: "KRW" };
const rent = fixedCost("rent");
const rentAsSaved: FixedCostInput = {
  id: "rent",
  name: "rent",
  amount: 50_000,
  frequency: "monthly",
  day: 25,
  who: "both",
  categoryId: "housing",
  auto: false,
};
const gym = fixedCost("gym", { amount: 52_000, original: { amount: 40, currency: "USD" } });
const gymAsSaved: FixedCostInput = {
  ...rentAsSaved,
  id: "gym",
  name: "gym",
  amount: 40,
  currency: "USD",
};
const lesson = fixedCost("lesson", { frequency: "weekly", day: 18, nextDate: "2026-03-18" });
const lessonAsSaved: FixedCostInput = {
  ...rentAsSaved,
  id: "lesson",
  name: "lesson",
  frequency: "weekly",
  day: 18,
};

describe("changedFixedFields", () => {
  it.each([
    ["nothing changed", rent, rentAsSaved, {}],
    [
      "same name with blanks, same amount negated, currency named",
      rent,
      { ...rentAsSaved, name: " rent ", amount: -50_000, currency: "KRW" },
      {},
    ],
    ["a new name", rent, { ...rentAsSaved, name: "flat" }, { name: "flat" }],
    [
      "a new amount goes with its currency",
      rent,
      { ...rentAsSaved, amount: 55_000 },
      { amount: 55_000, currency: "KRW" },
    ],
    [
      "a new currency goes with the amount",
      rent,
      { ...rentAsSaved, currency: "USD" },
      { amount: 50_000, currency: "USD" },
    ],
    ["a foreign item compared as entered", gym, gymAsSaved, {}],
    [
      "a foreign item now in the household currency",
      gym,
      { ...gymAsSaved, currency: undefined },
      { amount: 40, currency: "KRW" },
    ],
    ["a monthly item with a new day", rent, { ...rentAsSaved, day: 10 }, { day: 10 }],
    ["a weekly item with a new day", lesson, { ...lessonAsSaved, day: 3 }, {}],
    [
      "a weekly item said to be monthly keeps its own frequency",
      lesson,
      { ...lessonAsSaved, frequency: "monthly", day: 3 },
      {},
    ],
    [
      "owner, category and auto",
      rent,
      { ...rentAsSaved, who: "partner", categoryId: null, auto: true },
      { ownerId: PARTNER, categoryId: null, autoRecord: true },
    ],
  ] as const)("%s", (_case, cached, input, body) => {
    expect(changedFixedFields(input, cached, context)).toEqual(body);
  });

  it.each([
    ["monthly", { day: 25 }],
    ["weekly", {}],
  ] as const)("sends everything for an item that is not cached (%s)", (frequency, day) => {
    expect(
      changedFixedFields({ ...rentAsSaved, frequency, who: "me" }, undefined, context),
    ).toEqual({
      name: "rent",
      amount: 50_000,
      currency: "KRW",
      ownerId: ME,
      categoryId: "housing",
      autoRecord: false,
      ...day,
    });
  });
});

describe("saveFixed", () => {
  function fixedClient() {
    const client = seededClient();
    client.setQueryData(queryKeys.fixed, [rent, gym, lesson]);
    client.setQueryData(queryKeys.month("2026-03"), { spent: 0 });
    return client;
  }
  const cached = (client: ReturnType<typeof fixedClient>, id: string) =>
    client.getQueryData<FixedCost[]>(queryKeys.fixed)?.find((item) => item.id === id);

  afterEach(() => vi.unstubAllGlobals());

  it("sends an empty PATCH for an unchanged item and keeps the answer", async () => {
    const client = fixedClient();
    const answered = wireFixedCost("rent", { paidThisMonth: true });
    const backend = fakeBackend({ "PATCH /fixed/rent": ok(answered) });

    const saved = await createLiveActions(client).saveFixed(rentAsSaved);

    expect(backend.requests[0]?.body).toEqual({});
    expect(saved).toEqual(mapFixedCost(answered, context.ids));
    expect(cached(client, "rent")).toEqual(saved);
    expect(isInvalidated(client, queryKeys.fixed)).toBe(true);
    expect(isInvalidated(client, queryKeys.month("2026-03"))).toBe(true);
  });

  it.each([
    [
      "in the household currency shows the amount at once",
      undefined,
      { amount: 61_000, original: null },
    ],
    [
      "in another currency keeps the old amount until the answer",
      "USD",
      { amount: 50_000, original: null },
    ],
  ] as const)("a new amount %s", async (_case, currency, shown) => {
    const client = fixedClient();
    const answer = gate();
    const backend = fakeBackend({
      "PATCH /fixed/rent": async () => {
        await answer.opened;
        return ok(wireFixedCost("rent"));
      },
    });

    const saving = createLiveActions(client).saveFixed({
      ...rentAsSaved,
      name: " flat ",
      amount: 61_000,
      currency,
      auto: true,
    });
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(cached(client, "rent")).toEqual({ ...rent, name: "flat", auto: true, ...shown });
    answer.open();
    await saving;
  });

  it("puts the old item back when refused, and still refreshes", async () => {
    const client = fixedClient();
    fakeBackend({ "PATCH /fixed/rent": fail(500) });

    await expect(
      createLiveActions(client).saveFixed({ ...rentAsSaved, amount: 1 }),
    ).rejects.toMatchObject({ status: 500 });

    expect(cached(client, "rent")).toEqual(rent);
    expect(isInvalidated(client, queryKeys.fixed)).toBe(true);
  });

  it("creates a new item as monthly and appends the answer", async () => {
    const client = fixedClient();
    const answered = wireFixedCost("phone", { amount: 33_000, day: 5, ownerId: ME });
    const backend = fakeBackend({ "POST /fixed": ok(answered) });

    const saved = await createLiveActions(client).saveFixed({
      name: " phone ",
      amount: -33_000,
      frequency: "weekly",
      day: 5,
      who: "me",
      categoryId: null,
      auto: true,
    });

    expect(backend.requests[0]?.body).toEqual({
      name: "phone",
      amount: 33_000,
      currency: "KRW",
      frequency: "monthly",
      day: 5,
      ownerId: ME,
      categoryId: null,
      autoRecord: true,
    });
    expect(client.getQueryData<FixedCost[]>(queryKeys.fixed)?.map((item) => item.id)).toEqual([
      "rent",
      "gym",
      "lesson",
      "phone",
    ]);
    expect(saved).toEqual(mapFixedCost(answered, context.ids));
  });

  it.each([
    ["deleted", ok(), undefined],
    ["refused", fail(404), 404],
  ])(
    "deleteFixed waits for the month refetch whether %s or not",
    async (_case, answer, refusal) => {
      const client = fixedClient();
      const refetch = gate();
      const backend = fakeBackend({
        "DELETE /fixed/rent": answer,
        "GET /months/2026-03": async () => {
          await refetch.opened;
          return ok({ spent: 0 });
        },
      });
      const observer = new QueryObserver(client, {
        queryKey: queryKeys.month("2026-03"),
        queryFn: ({ signal }) => api.get("/months/2026-03", undefined, signal),
        staleTime: Number.POSITIVE_INFINITY,
      });
      const stopWatching = observer.subscribe(() => {});
      let settled = false;

      const deleting = createLiveActions(client)
        .deleteFixed("rent")
        .catch((error: unknown) => error)
        .finally(() => {
          settled = true;
        });
      await vi.waitFor(() => expect(backend.sent("GET", "/months/2026-03")).toHaveLength(1));
      await new Promise((resolve) => setTimeout(resolve, 20));

      expect(settled).toBe(false);
      expect(isInvalidated(client, queryKeys.fixed)).toBe(true);
      refetch.open();
      const outcome = await deleting;
      if (refusal === undefined) expect(outcome).toBeUndefined();
      else expect(outcome).toMatchObject({ status: refusal });
      stopWatching();
    },
  );
});
