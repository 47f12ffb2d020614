import { queryKeys } from "../../queryKeys";
import type { Briefing } from "../../records";
import { mapBriefing, type WireBriefing } from "../../wire";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, gate, ok } from "../testing/fakeBackend";
import { seededClient } from "../testing/householdFixtures";

function wireBriefing(id: string, done: boolean): WireBriefing {
  return {
    id,
    kind: "month",
    label: "3월",
    writtenAt: "2026-03-01T09:00:00Z",
    paragraphs: [{ parts: [{ text: "잘했어요" }] }],
    actions: [
      {
        id: "cap/food",
        icon: "tag",
        text: "식비",
        cta: "설정",
        primary: true,
        kind: "openLedger",
        done,
      },
    ],
    helpful: null,
  };
}

function briefingsClient() {
  const client = seededClient();
  client.setQueryData(queryKeys.briefings, [
    mapBriefing(wireBriefing("b1", false)),
    mapBriefing(wireBriefing("b2", false)),
  ]);
  return client;
}

const ratings = (client: ReturnType<typeof briefingsClient>) =>
  client.getQueryData<Briefing[]>(queryKeys.briefings)?.map((item) => item.helpful);

afterEach(() => vi.unstubAllGlobals());

describe("rateBriefing", () => {
  it("shows the rating at once", async () => {
    const client = briefingsClient();
    const answer = gate();
    const backend = fakeBackend({
      "POST /briefings/b2/feedback": async () => {
        await answer.opened;
        return ok();
      },
    });

    const rating = createLiveActions(client).rateBriefing("b2", false);
    await vi.waitFor(() => expect(backend.requests).toHaveLength(1));

    expect(backend.requests[0]?.body).toEqual({ helpful: false });
    expect(ratings(client)).toEqual([null, false]);
    answer.open();
    await rating;
  });

  it("puts the rating back when refused", async () => {
    const client = briefingsClient();
    fakeBackend({ "POST /briefings/b1/feedback": fail(500) });

    await expect(createLiveActions(client).rateBriefing("b1", true)).rejects.toMatchObject({
      status: 500,
    });

    expect(ratings(client)).toEqual([null, null]);
  });
});

describe("markBriefingActionDone", () => {
  it("posts to the percent-encoded action and replaces the briefing with the answer", async () => {
    const client = briefingsClient();
    const backend = fakeBackend({
      "POST /briefings/b1/actions/cap%2Ffood/done": ok(wireBriefing("b1", true)),
    });

    await createLiveActions(client).markBriefingActionDone("b1", "cap/food");

    expect(backend.requests[0]?.body).toEqual({});
    expect(
      client.getQueryData<Briefing[]>(queryKeys.briefings)?.map((item) => item.actions[0]?.done),
    ).toEqual([true, false]);
  });
});
