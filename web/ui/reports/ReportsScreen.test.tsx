import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Loadable } from "@/web/data/dataSource";
import type { Category, Entry, FixedCost, Household } from "@/web/data/records";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { ReportsScreen } from "./ReportsScreen";

/** Each source's state, by name; entries by month. */
type State<T> = { data?: T; error?: boolean };
const sources: {
  household: State<Household>;
  categories: State<Category[]>;
  entries: Record<string, State<Entry[]>>;
  fixed: State<FixedCost[]>;
} = { household: {}, categories: {}, entries: {}, fixed: {} };
const retried: string[] = [];
let wide = true;

function loadable<T>(name: string, state: State<T> | undefined): Loadable<T> {
  return {
    data: state?.data,
    loading: !state?.data && !state?.error,
    error: !state?.data && Boolean(state?.error),
    retry: () => retried.push(name),
  };
}

vi.mock("@/web/data/source", async () => {
  const calendar = await import("@/web/ledger/calendar");
  return {
    now: () => new Date(2026, 2, 10, 14, 0),
    currentMonthKey: () => "2026-03",
    shiftMonth: calendar.shiftMonth,
    useHousehold: () => loadable("household", sources.household),
    useCategories: () => loadable("categories", sources.categories),
    useEntries: (month: string) => loadable(`entries ${month}`, sources.entries[month]),
    useFixed: () => loadable("fixed", sources.fixed),
  };
});
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: () => wide }));
vi.mock("next/navigation", () => ({ usePathname: () => "/app/reports" }));

const HOUSEHOLD: Household = {
  id: "h",
  name: "우리집",
  currency: "KRW",
  inviteCode: "KONG2026",
  createdAt: "2026-01-05",
  monthlyBudget: null,
  savingGoal: null,
  members: [{ id: "me", name: "나", isMe: true, joinedAt: "2026-01-05" }],
};

const spend = (id: string, date: string, amount: number): Entry => ({
  id,
  kind: "expense",
  name: id,
  memo: "",
  amount,
  categoryId: null,
  who: "me",
  date,
  fixedId: null,
  recordedBy: "me",
  time: null,
  original: null,
});

function open(search = "") {
  window.history.replaceState(null, "", `/app/reports${search}`);
  return render(<ReportsScreen />);
}

beforeEach(() => {
  sources.household = { data: HOUSEHOLD };
  sources.categories = { data: [] };
  sources.entries = {
    "2026-03": { data: [spend("a", "2026-03-02", 50_000)] },
    "2026-02": { data: [] },
    "2026-01": { data: [] },
  };
  sources.fixed = { data: [] };
  retried.length = 0;
  wide = true;
  resetUiFlags();
});

describe("the report's states", () => {
  it("shows the skeleton while loading, the error block when a needed source failed, and retries all", async () => {
    sources.entries["2026-03"] = {};
    const { unmount } = open();
    expect(await screen.findByRole("status", { name: "불러오는 중" })).toBeTruthy();
    unmount();

    sources.fixed = { error: true };
    open();
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("불러오지 못했어요");
    await userEvent.click(within(alert).getByRole("button", { name: "다시 하기" }));
    expect(retried.sort()).toEqual(["categories", "entries 2026-03", "fixed", "household"]);
  });

  it("shows a past month without its fixed costs and without waiting for the month before", async () => {
    sources.fixed = { error: true };
    sources.entries["2026-02"] = { data: [spend("b", "2026-02-03", 70_000)] };
    sources.entries["2026-01"] = { error: true };
    open("?month=2026-02");
    expect(await screen.findByRole("heading", { name: "리포트 2월" })).toBeTruthy();
    expect(screen.getByRole("img", { name: "쓴 돈 70,000원" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("offers 기록 for an empty current month only", async () => {
    sources.entries["2026-03"] = { data: [] };
    const { unmount } = open();
    expect(await screen.findByText("이 달에는 내역이 없어요")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "기록" }));
    expect(useUiFlags.getState().quickAddRequest).toEqual({});
    unmount();

    open("?month=2026-02");
    expect(await screen.findByText("이 달에는 내역이 없어요")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "기록" })).toBeNull();
  });
});

describe("without a budget", () => {
  it("wide: spent as the hero, dashes for what is left and the budget, a card to set one", async () => {
    open();
    expect(await screen.findByRole("img", { name: "쓴 돈 50,000원" })).toBeTruthy();
    const figures = screen.getAllByRole("definition").map((d) => d.textContent);
    expect(figures).toEqual(["50,000", "-", "-"]);
    const card = screen.getByRole("link", { name: /^오늘 쓸 수 있는 돈/ });
    expect(card.textContent).toContain("예산 정하기");
    expect(card.getAttribute("href")).toBe("/app/settings/categories");
    // Only me in a one-member household.
    expect(screen.getByRole("img", { name: "나 100%" })).toBeTruthy();
  });

  it("narrow: the pill to set a budget and no pace card", async () => {
    wide = false;
    open();
    const pill = await screen.findByRole("link", { name: "예산 정하기" });
    expect(pill.getAttribute("href")).toBe("/app/settings/categories");
    expect(screen.queryByText("오늘 쓸 수 있는 돈")).toBeNull();
    expect(screen.queryByText("남은 예산")).toBeNull();
  });
});

describe("month arrows", () => {
  it("never go past the current month and write the shown month into the address", async () => {
    open("?month=2026-09");
    const next = await screen.findByRole("button", { name: "다음 달" });
    expect((next as HTMLButtonElement).disabled).toBe(true);
    await userEvent.click(screen.getByRole("button", { name: "지난달" }));
    expect(await screen.findByRole("heading", { name: "리포트 2월" })).toBeTruthy();
    expect(window.location.search).toBe("?month=2026-02");
    await userEvent.click(screen.getByRole("button", { name: "다음 달" }));
    expect(await screen.findByRole("heading", { name: "리포트 3월" })).toBeTruthy();
    expect(window.location.search).toBe("");
  });
});
