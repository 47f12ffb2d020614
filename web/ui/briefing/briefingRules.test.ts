import type { Briefing, BriefingAction } from "@/web/data/records";
import { translate } from "@/web/ui/text/localeStore";
import { currentBriefing, planAction, writtenLine, writtenLineKey } from "./briefingRules";

const briefing = (id: string): Briefing => ({
  id,
  kind: "week",
  label: id,
  writtenAt: "2026-11-14T08:00:00",
  paragraphs: [],
  actions: [],
  helpful: null,
});

const action = (over: Partial<BriefingAction>): BriefingAction => ({
  id: "a",
  icon: "tag",
  text: "",
  cta: "",
  primary: false,
  kind: "setCategoryBudget",
  done: false,
  ...over,
});

describe("current briefing", () => {
  const list = [briefing("b-1"), briefing("b-2")];
  it.each([
    [null, "b-1"],
    ["b-2", "b-2"],
    ["gone after a refresh", "b-1"],
  ])("selected %s shows %s", (selected, shown) => {
    expect(currentBriefing(list, selected)?.id).toBe(shown);
  });

  it("is none for an empty list", () => {
    expect(currentBriefing([], "b-1")).toBeUndefined();
  });
});

describe("written line", () => {
  it.each([
    [0, "아침"],
    [11, "아침"],
    [12, "낮"],
    [17, "낮"],
    [18, "저녁"],
    [23, "저녁"],
  ])("at %i o'clock says %s", (hour, part) => {
    expect(writtenLineKey(hour)).toBe(`{date} ${part}에 썼어요`);
  });

  it.each([
    ["2026-11-14T11:59:00", "ko-KR", "11월 14일 토요일 아침에 썼어요"],
    ["2026-11-14T12:00:00", "ko-KR", "11월 14일 토요일 낮에 썼어요"],
    ["2026-11-14T18:00:00", "ko-KR", "11월 14일 토요일 저녁에 썼어요"],
  ] as const)("%s in %s reads %s", (stamp, tag, line) => {
    const t = (key: string, params?: Record<string, string | number>) =>
      translate(key, "ko", params);
    expect(writtenLine(new Date(stamp).toISOString(), tag, t)).toBe(line);
  });

  it("formats the date in the interface's locale", () => {
    const stamp = new Date("2026-11-14T08:00:00").toISOString();
    expect(writtenLine(stamp, "en-US", (_key, params) => String(params?.date))).toBe(
      "Saturday, November 14",
    );
  });

  it("is empty for a stamp that cannot be read", () => {
    expect(writtenLine("not a time", "ko-KR", () => "x")).toBe("");
  });
});

describe("carrying out an action", () => {
  const budget = { categoryId: "c-cafe", amount: 150_000 };
  it.each<[string, Partial<BriefingAction>, string | null, ReturnType<typeof planAction>]>([
    [
      "opens the fixed costs",
      { kind: "openFixed" },
      null,
      { type: "route", href: "/app/settings/fixed" },
    ],
    ["opens the ledger", { kind: "openLedger" }, null, { type: "route", href: "/app/ledger" }],
    [
      "opens the sorting inbox",
      { kind: "openSort" },
      null,
      { type: "route", href: "/app/ledger/sort" },
    ],
    ["opens the reports", { kind: "openReport" }, null, { type: "route", href: "/app/reports" }],
    ["sets a category budget", { payload: budget }, null, { type: "budget", ...budget }],
    [
      "sets a budget of 0",
      { payload: { categoryId: "c-cafe", amount: 0 } },
      null,
      { type: "budget", categoryId: "c-cafe", amount: 0 },
    ],
    ["needs a category", { payload: { amount: 150_000 } }, null, { type: "none" }],
    ["needs an amount", { payload: { categoryId: "c-cafe" } }, null, { type: "none" }],
    [
      "refuses a text amount",
      { payload: { categoryId: "c-cafe", amount: "1" } },
      null,
      { type: "none" },
    ],
    [
      "refuses a negative amount",
      { payload: { categoryId: "c-cafe", amount: -1 } },
      null,
      { type: "none" },
    ],
    ["needs a payload", {}, null, { type: "none" }],
    ["does nothing once done", { payload: budget, done: true }, null, { type: "none" }],
    ["waits for another action", { payload: budget }, "other", { type: "none" }],
    ["does not navigate while another runs", { kind: "openLedger" }, "other", { type: "none" }],
    ["ignores a kind it does not know", { kind: "other" as "openLedger" }, null, { type: "none" }],
  ])("%s", (_, over, busy, plan) => {
    expect(planAction(action(over), busy)).toEqual(plan);
  });
});
