import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Loadable } from "@/web/data/dataSource";
import type { Entry, FixedCost, Household } from "@/web/data/records";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { HomeScreen } from "./HomeScreen";
import { HERO_KEY_PREFIX } from "./heroMemory";

const loaded = <T,>(data: T): Loadable<T> => ({
  data,
  loading: false,
  error: false,
  retry: vi.fn(),
});
const failed = <T,>(): Loadable<T> => ({
  data: undefined,
  loading: false,
  error: true,
  retry: vi.fn(),
});

let household: Loadable<Household>;
let entries: Loadable<Entry[]>;
let fixed: Loadable<FixedCost[]>;

vi.mock("@/web/data/source", async () => ({
  now: () => new Date(2026, 10, 14, 19, 30),
  currentMonthKey: () => "2026-11",
  useHousehold: () => household,
  useEntries: () => entries,
  useFixed: () => fixed,
  useUnsorted: () => ({ data: undefined, loading: true, error: false, retry: () => {} }),
  useCategories: () => ({ data: [], loading: false, error: false, retry: () => {} }),
}));
vi.mock("next/navigation", () => ({ usePathname: () => "/app", useRouter: () => ({}) }));
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: vi.fn(() => true) }));

const home = (monthlyBudget: number | null): Household => ({
  id: "h-9",
  name: "우리집",
  currency: "KRW",
  inviteCode: "ABCD2345",
  createdAt: "2026-01-01",
  monthlyBudget,
  savingGoal: null,
  members: [],
});

function reducedMotion() {
  vi.spyOn(window, "matchMedia").mockImplementation(
    (query: string) =>
      ({
        matches: query.includes("prefers-reduced-motion"),
        media: query,
        addEventListener: () => {},
        removeEventListener: () => {},
      }) as unknown as MediaQueryList,
  );
}

beforeEach(() => {
  resetUiFlags();
  localStorage.clear();
  reducedMotion();
  household = loaded(home(1_000_000));
  entries = loaded([]);
  fixed = loaded([]);
});

describe("home screen", () => {
  it("offers one retry for the household, the month and the fixed costs when one failed", async () => {
    entries = failed();
    render(<HomeScreen />);
    const alert = screen.getByRole("alert");
    await userEvent.click(within(alert).getByRole("button", { name: "다시 하기" }));
    expect(household.retry).toHaveBeenCalledTimes(1);
    expect(entries.retry).toHaveBeenCalledTimes(1);
    expect(fixed.retry).toHaveBeenCalledTimes(1);
  });

  it("shows the loading skeleton until all three reads are there", () => {
    fixed = { data: undefined, loading: true, error: false, retry: vi.fn() };
    render(<HomeScreen />);
    expect(screen.getByRole("status", { name: "불러오는 중" })).toBeTruthy();
  });

  it("wide, nothing today: the record button opens quick add for a new entry", async () => {
    render(<HomeScreen />);
    const today = await screen.findByRole("region", { name: "오늘" });
    expect(today.textContent).toContain("오늘은 아직 쓴 내역이 없어요");
    await userEvent.click(within(today).getByRole("button", { name: "기록" }));
    expect(useUiFlags.getState().quickAddRequest).toEqual({});
  });

  it("with reduced motion shows the hero at once and remembers it for the household", async () => {
    localStorage.setItem(`${HERO_KEY_PREFIX}h-9`, JSON.stringify({ v: 5, c: "KRW" }));
    render(<HomeScreen />);
    await screen.findByText("1,000,000원");
    expect(document.querySelector("[data-rolling]")).toBeNull();
    expect(JSON.parse(localStorage.getItem(`${HERO_KEY_PREFIX}h-9`) ?? "")).toEqual({
      v: 1_000_000,
      c: "KRW",
    });
  });

  it("narrow, without a budget: money spent, the budget link and the dashed fixed-cost tile", async () => {
    vi.mocked(useIsWide).mockReturnValue(false);
    household = loaded(home(null));
    render(<HomeScreen />);
    await screen.findByText("11월 쓴 돈");
    expect(screen.getByRole("link", { name: "예산 정하기" }).getAttribute("href")).toBe(
      "/app/settings/categories",
    );
    expect(screen.queryByTitle("하루에 쓸 수 있는 돈")).toBeNull();
    expect(screen.getByRole("link", { name: /^고정비/ }).textContent).toContain("한 번만 등록");
  });
});
