import {
  type MemberIds,
  mapBriefing,
  mapCategory,
  mapEntry,
  mapFixedCost,
  mapHousehold,
  mapNotice,
  memberIdsOf,
  ownerIdOf,
  type WireAccountPayload,
  type WireEntry,
  whoOf,
} from "./wire";

const couple: MemberIds = { me: "u-me", partner: "u-partner" };
const alone: MemberIds = { me: "u-me", partner: null };

const wireEntry = (fields: Partial<WireEntry> = {}): WireEntry => ({
  id: "e1",
  kind: "expense",
  name: "커피",
  memo: null,
  amount: 4_500,
  categoryId: null,
  ownerId: null,
  recordedById: "u-me",
  date: "2026-03-10",
  time: null,
  fixedId: null,
  ...fields,
});

describe("owner mapping", () => {
  it.each([
    [null, "both"],
    ["u-me", "me"],
    ["u-partner", "partner"],
    ["u-stranger", "partner"],
  ] as const)("ownerId %s reads as %s", (ownerId, who) => {
    expect(whoOf(ownerId, couple)).toBe(who);
  });

  it.each([
    ["me", couple, "u-me"],
    ["partner", couple, "u-partner"],
    ["both", couple, null],
    ["partner", alone, null],
  ] as const)("%s is stored as %s", (who, ids, ownerId) => {
    expect(ownerIdOf(who, ids)).toBe(ownerId);
  });
});

describe("account and household", () => {
  const household = {
    id: "h1",
    name: "우리집",
    currency: "KRW",
    inviteCode: "KONG2026",
    createdAt: "2026-04-05T09:00:00Z",
    monthlyBudget: 0,
    savingGoal: null,
    members: [
      { id: "u-partner", name: "도윤", joinedAt: "2026-04-07T10:00:00Z" },
      { id: "u-me", name: "서연", joinedAt: "2026-04-05T09:00:00Z" },
    ],
  };
  const payload: WireAccountPayload = {
    me: { id: "u-me", email: "me@example.com", name: "서연", locale: "ko", timezone: "Asia/Seoul" },
    household,
    notificationPrefs: { partner: true, fixed: true, budget: false, briefing: true },
  };

  it("puts me first, reads a budget of 0 as none and cuts timestamps to dates", () => {
    const mapped = mapHousehold(household, "u-me");
    expect(mapped.members.map((m) => [m.id, m.isMe, m.joinedAt])).toEqual([
      ["u-me", true, "2026-04-05"],
      ["u-partner", false, "2026-04-07"],
    ]);
    expect(mapped.monthlyBudget).toBeNull();
    expect(mapped.createdAt).toBe("2026-04-05");
    expect(memberIdsOf(payload)).toEqual(couple);
    expect(memberIdsOf({ ...payload, household: null })).toEqual(alone);
  });
});

describe("records", () => {
  it("maps entries: empty memo, suggestions only when there are some", () => {
    expect(mapEntry(wireEntry({ suggestedCategoryIds: [] }), couple)).not.toHaveProperty(
      "suggestedCategoryIds",
    );
    const suggested = mapEntry(
      wireEntry({ suggestedCategoryIds: ["c1", "c2"], ownerId: "u-me" }),
      couple,
    );
    expect(suggested).toMatchObject({
      memo: "",
      who: "me",
      suggestedCategoryIds: ["c1", "c2"],
      original: null,
    });
  });

  it.each([
    ["a known icon", "cafe", "expense", "cafe"],
    ["an unknown saving icon", "rocket", "saving", "bag2"],
    ["an unknown income icon", "toString", "income", "down"],
    ["an unknown expense icon", "", "expense", "tag"],
  ] as const)("categories keep %s or take their kind's default", (_, icon, kind, shown) => {
    expect(mapCategory({ id: "c", name: "n", icon, kind, budget: null, order: 0 }).icon).toBe(
      shown,
    );
  });

  it.each([
    ["weekly", 0, "2026-03-18", 18],
    ["monthly", 25, "2026-04-25", 25],
    ["monthly", 0, "2026-04-07", 7],
    ["yearly", 31, "2026-12-24", 24],
  ])("a %s cost with day %i and next %s falls on %i", (frequency, day, nextDate, shown) => {
    const cost = mapFixedCost(
      {
        id: "f",
        name: "n",
        amount: 1,
        frequency,
        day,
        nextDate,
        ownerId: null,
        categoryId: null,
        autoRecord: true,
        paidThisMonth: false,
      },
      couple,
    );
    expect(cost.day).toBe(shown);
    expect(cost).toMatchObject({ auto: true, paid: false, who: "both" });
  });

  it("maps notices: unknown kinds are system, unknown screens no target", () => {
    const notice = (kind: string, screen: string | null) =>
      mapNotice({
        id: "n",
        kind,
        title: "t",
        sub: null,
        at: "2026-03-10T09:00:00Z",
        read: false,
        target: { screen },
      });
    expect(notice("sort", "sort")).toMatchObject({
      kind: "sort",
      target: "/app/ledger/sort",
      sub: "",
    });
    expect(notice("promo", "shop")).toMatchObject({ kind: "system", target: null });
    expect(notice("fixed", "fixed").target).toBe("/app/settings/fixed");
    expect(notice("budget", "constructor").target).toBeNull();
  });

  it("maps briefings: strong runs, evidence only for known screens, action icons and payloads", () => {
    const briefing = mapBriefing({
      id: "b",
      kind: "week",
      label: "11월 둘째 주",
      writtenAt: "2026-11-14T09:00:00Z",
      paragraphs: [
        {
          parts: [
            { text: "둘이 쓴 돈은 " },
            { text: "320,000원", strong: true },
            { text: "이에요.", strong: false },
          ],
          evidence: { label: "내역", target: { screen: "ledger" } },
        },
        { parts: [{ text: "x" }], evidence: { label: "어딘가", target: { screen: "nowhere" } } },
      ],
      actions: [
        {
          id: "a1",
          icon: "rocket",
          text: "t",
          cta: "c",
          primary: true,
          kind: "openFixed",
          payload: null,
          done: false,
        },
        {
          id: "a2",
          icon: "cafe",
          text: "t",
          cta: "c",
          primary: false,
          kind: "setCategoryBudget",
          payload: { categoryId: "c-cafe", amount: 150_000 },
          done: true,
        },
      ],
      helpful: null,
    });
    expect(briefing.paragraphs[0]).toEqual({
      parts: [{ text: "둘이 쓴 돈은 " }, { text: "320,000원", strong: true }, { text: "이에요." }],
      evidence: { label: "내역", href: "/app/ledger" },
    });
    expect(briefing.paragraphs[1]).not.toHaveProperty("evidence");
    expect(briefing.actions[0]).not.toHaveProperty("payload");
    expect(briefing.actions.map((a) => a.icon)).toEqual(["tag", "cafe"]);
    expect(briefing.actions[1]?.payload).toEqual({ categoryId: "c-cafe", amount: 150_000 });
  });
});
