import { queryKeys } from "../../queryKeys";
import { mapHousehold, type WireAccountPayload } from "../../wire";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, ok } from "../testing/fakeBackend";
import {
  accountPayload,
  category,
  entry,
  isInvalidated,
  ME,
  PARTNER,
  seededClient,
  wireHousehold,
} from "../testing/householdFixtures";

const household = (client: ReturnType<typeof seededClient>) =>
  client.getQueryData<WireAccountPayload>(queryKeys.me)?.household;

afterEach(() => vi.unstubAllGlobals());

describe("household settings", () => {
  it.each([
    [
      "a negative monthly budget as its absolute value",
      (a: ReturnType<typeof createLiveActions>) => a.setMonthlyBudget(-300_000),
      { monthlyBudget: 300_000 },
      true,
    ],
    [
      "a saving goal",
      (a: ReturnType<typeof createLiveActions>) => a.setSavingGoal(-1_000_000),
      { savingGoal: 1_000_000 },
      false,
    ],
    [
      "no saving goal as null",
      (a: ReturnType<typeof createLiveActions>) => a.setSavingGoal(null),
      { savingGoal: null },
      false,
    ],
  ])("sends %s and stores the answered household", async (_case, run, body, refreshesMonths) => {
    const client = seededClient();
    client.setQueryData(queryKeys.month("2026-03"), { spent: 0 });
    const answered = wireHousehold({ monthlyBudget: 300_000, savingGoal: 7 });
    const backend = fakeBackend({ "PATCH /household": ok(answered) });

    await run(createLiveActions(client));

    expect(backend.requests[0]?.body).toEqual(body);
    expect(household(client)).toEqual(answered);
    expect(isInvalidated(client, queryKeys.month("2026-03"))).toBe(refreshesMonths);
  });

  it("keeps the cached household and refreshes nothing when refused", async () => {
    const client = seededClient();
    client.setQueryData(queryKeys.month("2026-03"), { spent: 0 });
    fakeBackend({ "PATCH /household": fail(500) });

    await expect(createLiveActions(client).setMonthlyBudget(1)).rejects.toMatchObject({
      status: 500,
    });

    expect(household(client)).toEqual(wireHousehold());
    expect(isInvalidated(client, queryKeys.month("2026-03"))).toBe(false);
  });

  it.each([
    ["nothing", {}, undefined, false],
    ["a name, trimmed", { name: " 콩집 " }, { name: "콩집" }, false],
    ["a currency, which recalculates every amount", { currency: "USD" }, { currency: "USD" }, true],
  ] as const)("updateHousehold with %s", async (_case, change, body, recalculates) => {
    const client = seededClient();
    const amountKeys = [
      queryKeys.entriesMonth("2026-03"),
      queryKeys.month("2026-03"),
      queryKeys.categories,
      queryKeys.fixed,
      queryKeys.briefings,
    ];
    for (const key of amountKeys) client.setQueryData(key, []);
    const backend = fakeBackend({ "PATCH /household": ok(wireHousehold({ currency: "USD" })) });

    await createLiveActions(client).updateHousehold(change);

    expect(backend.requests.map((request) => request.body)).toEqual(body ? [body] : []);
    expect(amountKeys.map((key) => isInvalidated(client, key))).toEqual(
      amountKeys.map(() => recalculates),
    );
  });
});

describe("my display name", () => {
  it("sends the trimmed name and keeps the account's answer, member list included", async () => {
    const client = seededClient();
    const renamed = accountPayload(
      wireHousehold({
        members: [
          { id: ME, name: "준", joinedAt: "2026-01-05T09:00:00Z" },
          { id: PARTNER, name: "짝꿍", joinedAt: "2026-01-06T09:00:00Z" },
        ],
      }),
    );
    const backend = fakeBackend({ "PATCH /me": ok(renamed) });

    await createLiveActions(client).setMyName("  준 ");

    expect(backend.sent("PATCH", "/me").map((request) => request.body)).toEqual([{ name: "준" }]);
    expect(household(client)?.members[0]?.name).toBe("준");
  });

  it("leaves the cache as it was when the server refuses", async () => {
    const client = seededClient();
    fakeBackend({ "PATCH /me": fail(400, "VALIDATION") });
    await expect(createLiveActions(client).setMyName("x".repeat(41))).rejects.toBeTruthy();
    expect(household(client)?.members[0]?.name).toBe("나");
  });
});

describe("creating or joining a household", () => {
  /** An account without household, with leftovers of an earlier state in the cache. */
  function onboardingClient() {
    const client = seededClient(accountPayload(null));
    client.setQueryData(queryKeys.entriesMonth("2026-03"), [entry("old", "2026-03-01")]);
    client.setQueryData(queryKeys.categories, [category("old", 0)]);
    return client;
  }
  const joined = wireHousehold({ id: "household-2", name: "둘집" });

  it("joins with the code trimmed and upper-cased, fetches the account again and drops the rest", async () => {
    const client = onboardingClient();
    const backend = fakeBackend({
      "POST /household/join": ok(joined),
      "GET /me": ok(accountPayload(joined)),
    });

    const result = await createLiveActions(client).joinHousehold("  kong2026 ");

    expect(backend.requests.map((request) => [request.method, request.path, request.body])).toEqual(
      [
        ["POST", "/household/join", { inviteCode: "KONG2026" }],
        ["GET", "/me", undefined],
      ],
    );
    expect(result).toEqual(mapHousehold(joined, ME));
    expect(
      client
        .getQueryCache()
        .getAll()
        .map((query) => query.queryKey),
    ).toEqual([queryKeys.me]);
    expect(household(client)).toEqual(joined);
  });

  it.each([
    ["a budget of 0 is not sent", 0, {}],
    ["no budget is not sent", undefined, {}],
    ["a budget above 0 is sent", 1_500_000, { monthlyBudget: 1_500_000 }],
  ])("creates: %s", async (_case, monthlyBudget, budget) => {
    const client = onboardingClient();
    const created = wireHousehold({ id: "household-3" });
    const backend = fakeBackend({
      "POST /household": ok(created),
      "GET /me": ok(accountPayload(created)),
    });

    await createLiveActions(client).createHousehold({ name: " 우리집 ", monthlyBudget });

    const timezone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    expect(backend.requests[0]?.body).toEqual({ name: "우리집", ...budget, timezone });
  });

  it("still reaches the household when fetching the account again fails", async () => {
    const client = onboardingClient();
    fakeBackend({ "POST /household/join": ok(joined), "GET /me": fail(401) });

    const result = await createLiveActions(client).joinHousehold("KONG2026");

    expect(result).toEqual(mapHousehold(joined, ME));
    expect(household(client)).toEqual(joined);
    expect(client.getQueryData(queryKeys.categories)).toBeUndefined();
  });

  it("changes nothing when the join is refused", async () => {
    const client = onboardingClient();
    const backend = fakeBackend({ "POST /household/join": fail(404, "INVALID_INVITE_CODE") });

    await expect(createLiveActions(client).joinHousehold("nope")).rejects.toMatchObject({
      code: "INVALID_INVITE_CODE",
    });

    expect(backend.requests).toHaveLength(1);
    expect(client.getQueryData(queryKeys.categories)).toEqual([category("old", 0)]);
  });
});
