import { queryKeys } from "../../queryKeys";
import type { Notice } from "../../records";
import type { WireAccountPayload } from "../../wire";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, gate, ok } from "../testing/fakeBackend";
import { isInvalidated, seededClient, wireHousehold } from "../testing/householdFixtures";

function notice(id: string, read: boolean): Notice {
  return {
    id,
    kind: "partner",
    title: id,
    sub: "",
    at: "2026-03-09T10:00:00Z",
    read,
    target: null,
  };
}

function noticesClient() {
  const client = seededClient();
  client.setQueryData(queryKeys.notifications, [
    notice("n1", false),
    notice("n2", false),
    notice("n3", true),
  ]);
  return client;
}

const readFlags = (client: ReturnType<typeof noticesClient>) =>
  client.getQueryData<Notice[]>(queryKeys.notifications)?.map((item) => item.read);

afterEach(() => vi.unstubAllGlobals());

describe("marking notices read", () => {
  it.each([
    [
      "one",
      (a: ReturnType<typeof createLiveActions>) => a.markNotifRead("n2"),
      { ids: ["n2"] },
      [false, true, true],
    ],
    [
      "all",
      (a: ReturnType<typeof createLiveActions>) => a.markAllNotifsRead(),
      { all: true },
      [true, true, true],
    ],
  ])("marks %s read at once and refreshes", async (_case, run, body, flags) => {
    const client = noticesClient();
    const answer = gate();
    const backend = fakeBackend({
      "POST /notifications/read": async () => {
        await answer.opened;
        return ok();
      },
    });

    const marking = run(createLiveActions(client));
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual(body);
    expect(readFlags(client)).toEqual(flags);
    answer.open();
    await marking;
    expect(isInvalidated(client, queryKeys.notifications)).toBe(true);
  });

  it("puts the flags back when refused, and still refreshes", async () => {
    const client = noticesClient();
    fakeBackend({ "POST /notifications/read": fail(500) });

    await expect(createLiveActions(client).markAllNotifsRead()).rejects.toMatchObject({
      status: 500,
    });

    expect(readFlags(client)).toEqual([false, false, true]);
    expect(isInvalidated(client, queryKeys.notifications)).toBe(true);
  });
});

describe("setNotifPref", () => {
  const prefs = (client: ReturnType<typeof seededClient>) =>
    client.getQueryData<WireAccountPayload>(queryKeys.me)?.notificationPrefs;

  it("flips the switch at once and keeps the answered switches", async () => {
    const client = seededClient();
    const answer = gate();
    const backend = fakeBackend({
      "PATCH /me/notification-prefs": async () => {
        await answer.opened;
        return ok({ partner: true, fixed: false, budget: false, briefing: true });
      },
    });

    const setting = createLiveActions(client).setNotifPref("fixed", false);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual({ fixed: false });
    expect(prefs(client)).toEqual({ partner: true, fixed: false, budget: true, briefing: true });
    answer.open();
    await setting;
    expect(prefs(client)).toEqual({ partner: true, fixed: false, budget: false, briefing: true });
  });

  it("puts the switch back when refused", async () => {
    const client = seededClient();
    fakeBackend({ "PATCH /me/notification-prefs": fail(500) });

    await expect(createLiveActions(client).setNotifPref("budget", false)).rejects.toMatchObject({
      status: 500,
    });

    expect(prefs(client)?.budget).toBe(true);
  });

  it("puts back only its own switch: changes that succeeded meanwhile stay, and the account is refetched", async () => {
    const client = seededClient();
    const refusal = gate();
    const backend = fakeBackend({
      "PATCH /me/notification-prefs": async (request) => {
        if (Object.hasOwn(request.body as object, "partner")) {
          await refusal.opened;
          return fail(503);
        }
        return ok({ partner: false, fixed: false, budget: true, briefing: true });
      },
      "PATCH /household": ok(wireHousehold({ monthlyBudget: 3_000_000 })),
    });
    const actions = createLiveActions(client);

    const refused = actions.setNotifPref("partner", false);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));
    await actions.setMonthlyBudget(3_000_000);
    await actions.setNotifPref("fixed", false);
    refusal.open();
    await expect(refused).rejects.toMatchObject({ status: 503 });

    const payload = client.getQueryData<WireAccountPayload>(queryKeys.me);
    expect(payload?.household?.monthlyBudget).toBe(3_000_000);
    expect(payload?.notificationPrefs).toEqual({
      partner: true,
      fixed: false,
      budget: true,
      briefing: true,
    });
    expect(isInvalidated(client, queryKeys.me)).toBe(true);
  });
});
