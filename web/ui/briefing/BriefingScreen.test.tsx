import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Loadable } from "@/web/data/dataSource";
import type { Briefing } from "@/web/data/records";
import { ToastRegion } from "@/web/ui/frame/ToastRegion";
import { setUiFlags } from "@/web/ui/frame/uiFlags";
import { BriefingScreen } from "./BriefingScreen";

const push = vi.fn();
const actions = {
  setCategoryBudget: vi.fn(async (_id: string, _amount: number | null) => {}),
  markBriefingActionDone: vi.fn(async (_briefing: string, _action: string) => {}),
  rateBriefing: vi.fn(async (_id: string, _helpful: boolean | null) => {}),
};
let wide = true;
let list: Loadable<Briefing[]>;

vi.mock("@/web/data/source", () => ({
  useBriefings: () => list,
  useActions: () => actions,
}));
vi.mock("next/navigation", () => ({ useRouter: () => ({ push, replace: push }) }));
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: () => wide }));

const loaded = (data: Briefing[]): Loadable<Briefing[]> => ({
  data,
  loading: false,
  error: false,
  retry: () => {},
});

const week = (): Briefing => ({
  id: "b-1",
  kind: "week",
  label: "11월 둘째 주",
  writtenAt: new Date("2026-11-14T08:00:00").toISOString(),
  paragraphs: [
    {
      parts: [{ text: "둘이 쓴 돈은 " }, { text: "641,100원", strong: true }, { text: "이에요." }],
      evidence: { label: "내역", href: "/app/ledger" },
    },
    { parts: [{ text: "근거 없는 문단" }] },
  ],
  actions: [
    {
      id: "a-1",
      icon: "cafe",
      text: "카페 예산을 150,000원으로 정해요",
      cta: "예산 정하기",
      primary: true,
      kind: "setCategoryBudget",
      payload: { categoryId: "c-cafe", amount: 150_000 },
      done: false,
    },
    {
      id: "a-2",
      icon: "repeat",
      text: "고정비를 확인해요",
      cta: "고정비 보기",
      primary: false,
      kind: "openFixed",
      done: false,
    },
  ],
  helpful: null,
});
const older: Briefing = { ...week(), id: "b-2", label: "10월 리뷰", paragraphs: [], actions: [] };

function show() {
  return render(
    <>
      <BriefingScreen />
      <ToastRegion />
    </>,
  );
}

beforeEach(() => {
  wide = true;
  list = loaded([week(), older]);
  push.mockReset();
  setUiFlags({ toasts: [] });
  for (const fn of Object.values(actions)) fn.mockReset();
});

describe("briefing screen, wide", () => {
  it("lays out the current briefing: written line, figures, evidence links and the past list", async () => {
    show();
    const article = await screen.findByRole("article");
    expect(within(article).getByRole("heading", { level: 1 }).textContent).toBe("11월 둘째 주");
    expect(article.textContent).toContain("11월 14일 토요일 아침에 썼어요");
    expect(within(article).getByText("641,100원").tagName).toBe("STRONG");
    expect(within(article).getByText("641,100원").parentElement?.textContent).toBe(
      "둘이 쓴 돈은 641,100원이에요.",
    );
    expect(
      within(article)
        .getAllByRole("link")
        .map((a) => [a.textContent, a.getAttribute("href")]),
    ).toEqual([["내역 ›", "/app/ledger"]]);
    const past = screen.getByRole("navigation", { name: "지난 브리핑" });
    expect(
      within(past).getByRole("button", { name: "11월 둘째 주" }).getAttribute("aria-current"),
    ).toBe("true");
    await userEvent.click(within(past).getByRole("button", { name: "10월 리뷰" }));
    expect(within(screen.getByRole("article")).getByRole("heading", { level: 1 }).textContent).toBe(
      "10월 리뷰",
    );
    expect(screen.queryByRole("heading", { name: "해볼 만한 것" })).toBeNull();
    // Briefings are written by rules from the entries: the note never claims an AI wrote them.
    expect(screen.getByText("기록된 내역으로 정해진 규칙에 따라 자동으로 썼어요.")).toBeTruthy();
    expect(screen.queryByText(/AI/)).toBeNull();
  });

  it("sets the suggested budget, marks it done and ignores other actions meanwhile", async () => {
    let finish = () => {};
    actions.setCategoryBudget.mockImplementation(
      () => new Promise<void>((done) => (finish = done)),
    );
    show();
    const accept = await screen.findByRole("button", { name: "예산 정하기" });
    await userEvent.click(accept);
    expect(actions.setCategoryBudget).toHaveBeenCalledWith("c-cafe", 150_000);
    expect(accept.getAttribute("aria-busy")).toBe("true");
    await userEvent.click(screen.getByRole("button", { name: "고정비 보기" }));
    expect(push).not.toHaveBeenCalled();
    await act(async () => finish());
    expect(actions.markBriefingActionDone).toHaveBeenCalledWith("b-1", "a-1");
    expect((await screen.findByRole("status")).textContent).toContain("저장했어요");
    await userEvent.click(screen.getByRole("button", { name: "고정비 보기" }));
    expect(push).toHaveBeenCalledWith("/app/settings/fixed");
  });

  it("shows a done action as a disabled check mark", async () => {
    const briefing = week();
    briefing.actions = briefing.actions.map((a) => ({ ...a, done: a.id === "a-1" }));
    list = loaded([briefing]);
    show();
    const done = await screen.findByRole("button", { name: "완료" });
    expect((done as HTMLButtonElement).disabled).toBe(true);
  });

  it("offers a retry after a failed save that carries the action out again", async () => {
    actions.markBriefingActionDone.mockRejectedValueOnce(new TypeError("NETWORK"));
    show();
    await userEvent.click(await screen.findByRole("button", { name: "예산 정하기" }));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("저장하지 못했어요");
    await userEvent.click(within(alert).getByRole("button", { name: "다시 하기" }));
    expect((await screen.findByRole("status")).textContent).toContain("저장했어요");
    expect(actions.setCategoryBudget).toHaveBeenCalledTimes(2);
    expect(actions.markBriefingActionDone).toHaveBeenCalledTimes(2);
  });

  it("rates, again with the pressed button, and reports a failed rating without a retry", async () => {
    const rated = week();
    rated.helpful = true;
    list = loaded([rated]);
    show();
    const up = await screen.findByRole("button", { name: "도움 됐어요" });
    expect(up.getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByRole("button", { name: "별로예요" }).getAttribute("aria-pressed")).toBe(
      "false",
    );
    await userEvent.click(up);
    expect(actions.rateBriefing).toHaveBeenLastCalledWith("b-1", true);
    actions.rateBriefing.mockRejectedValueOnce(new TypeError("NETWORK"));
    await userEvent.click(screen.getByRole("button", { name: "별로예요" }));
    expect(actions.rateBriefing).toHaveBeenLastCalledWith("b-1", false);
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("저장하지 못했어요");
    expect(within(alert).queryByRole("button")).toBeNull();
  });
});

describe("briefing screen, narrow", () => {
  beforeEach(() => {
    wide = false;
  });

  it("picks a briefing from the menu and shows neither evidence links nor rating", async () => {
    show();
    const pick = await screen.findByRole("button", { name: /^브리핑 11월 둘째 주/ });
    expect(screen.getByRole("heading", { level: 1, name: "브리핑" })).toBeTruthy();
    expect(screen.queryByRole("link")).toBeNull();
    expect(screen.queryByRole("button", { name: "도움 됐어요" })).toBeNull();
    // Briefings are written by rules from the entries: the note never claims an AI wrote them.
    expect(screen.getByText("내역으로 자동으로 썼어요.")).toBeTruthy();
    expect(screen.queryByText(/AI/)).toBeNull();
    // The chevron of a secondary action names its call to action.
    expect(screen.getByRole("img", { name: "고정비 보기" }).getAttribute("title")).toBe(
      "고정비 보기",
    );
    await userEvent.click(pick);
    await userEvent.click(await screen.findByRole("menuitemradio", { name: "10월 리뷰" }));
    expect(await screen.findByRole("button", { name: /^브리핑 10월 리뷰/ })).toBeTruthy();
  });

  it("carries out an action from its row", async () => {
    show();
    await userEvent.click(await screen.findByRole("button", { name: /카페 예산을/ }));
    expect(actions.setCategoryBudget).toHaveBeenCalledWith("c-cafe", 150_000);
    expect(await screen.findByRole("status")).toBeTruthy();
    expect(actions.markBriefingActionDone).toHaveBeenCalledWith("b-1", "a-1");
  });
});

describe("briefing screen without a briefing", () => {
  it.each([
    ["loading", { data: undefined, loading: true, error: false }, "status", "불러오는 중"],
    ["failed", { data: undefined, loading: false, error: true }, "alert", "불러오지 못했어요"],
  ] as const)("%s shows its block under the narrow heading", async (_, state, role, text) => {
    wide = false;
    list = { ...state, retry: vi.fn() };
    show();
    expect(await screen.findByRole("heading", { level: 1, name: "브리핑" })).toBeTruthy();
    const block = screen.getByRole(role);
    expect(block.getAttribute("aria-label") ?? block.textContent).toContain(text);
  });

  it("says when the first briefing comes once the list loaded empty", async () => {
    list = loaded([]);
    show();
    expect(await screen.findByText("아직 브리핑이 없어요")).toBeTruthy();
    expect(screen.getByText(/첫 브리핑이 와요/)).toBeTruthy();
  });

  it("retries a failed load", async () => {
    const retry = vi.fn();
    list = { data: undefined, loading: false, error: true, retry };
    show();
    await userEvent.click(await screen.findByRole("button", { name: "다시 하기" }));
    expect(retry).toHaveBeenCalled();
  });
});
