import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { type ComponentType, lazy } from "react";
import type { Loadable } from "@/web/data/dataSource";
import type { Household, Notice } from "@/web/data/records";
import { AppShell } from "./AppShell";
import { resetSheetHistoryForTests } from "./sheetHistory";
import { type QuickAddSheetProps, resetUiFlags, setUiFlags, useUiFlags } from "./uiFlags";
import { useIsWide } from "./useIsWide";

const router = { push: vi.fn(), replace: vi.fn() };
let pathname = "/app";
vi.mock("next/navigation", () => ({
  usePathname: () => pathname,
  useRouter: () => router,
}));
vi.mock("./useIsWide", () => ({ useIsWide: vi.fn(() => true) }));

const NOW = new Date(2026, 4, 20, 18, 30);
const ago = (minutes: number) => new Date(NOW.getTime() - minutes * 60_000).toISOString();
const notice = (id: string, kind: Notice["kind"], minutes: number, read = false): Notice => ({
  id,
  kind,
  title: `title ${id}`,
  sub: "",
  at: ago(minutes),
  read,
  target: null,
});

const actions = { markNotifRead: vi.fn(async () => {}), markAllNotifsRead: vi.fn(async () => {}) };
let notices: Loadable<Notice[]>;
const household: Household = {
  id: "h-1",
  name: "우리집",
  currency: "KRW",
  inviteCode: "ABCD1234",
  createdAt: "2026-04-05",
  monthlyBudget: null,
  savingGoal: null,
  members: [
    { id: "u-1", name: "서연", isMe: true, joinedAt: "2026-04-05" },
    { id: "u-2", name: "도윤", isMe: false, joinedAt: "2026-04-06" },
  ],
};
vi.mock("./frameSource", () => ({
  useHousehold: () => ({ data: household, loading: false, error: false, retry: () => {} }),
  useNotifs: () => notices,
  useActions: () => actions,
  now: () => NOW,
  isDemoSource: () => false,
}));

function loaded(list: Notice[]): Loadable<Notice[]> {
  return { data: list, loading: false, error: false, retry: vi.fn() };
}

/** Stands for the lazily loaded sheet: shows which request the shell passed on. */
function RequestProbe({ request, onClose }: QuickAddSheetProps) {
  return (
    <div role="dialog" aria-label="기록하기">
      {request.editId ?? "new"}
      <button type="button" onClick={onClose}>
        close
      </button>
    </div>
  );
}

function renderShell() {
  return render(
    <AppShell quickAddSheet={RequestProbe}>
      <input aria-label="memo" />
      <p>page</p>
    </AppShell>,
  );
}

beforeEach(() => {
  resetUiFlags();
  resetSheetHistoryForTests();
  router.push.mockClear();
  router.replace.mockClear();
  actions.markNotifRead.mockClear();
  vi.mocked(useIsWide).mockReturnValue(true);
  pathname = "/app";
  notices = loaded([notice("n1", "partner", 5), notice("n2", "system", 600, true)]);
});

describe("AppShell navigation", () => {
  it("wide: skip link, header with household, bell count and initials, dock with the current tab", () => {
    pathname = "/app/ledger/sort";
    renderShell();
    expect(screen.getByRole("link", { name: "본문으로" }).getAttribute("href")).toBe("#main");
    expect(screen.getByRole("link", { name: "우리집 홈" }).getAttribute("href")).toBe("/app");
    expect(screen.getByRole("button", { name: "알림 1개" })).toBeTruthy();
    expect(screen.getByRole("link", { name: "나 도, 설정: 나, 도윤" }).textContent).toBe("나 도");
    const dock = screen.getByRole("navigation", { name: "메뉴" });
    const current = within(dock).getByRole("link", { current: "page" });
    expect(current.textContent).toBe("내역");
    const add = screen.getByRole("button", { name: /기록/ });
    expect(add.getAttribute("aria-keyshortcuts")).toBe("Meta+K Control+K");
    expect(screen.queryByRole("navigation", { name: "탭" })).toBeNull();
  });

  it.each([
    ["Linux x86_64", "Ctrl+K"],
    ["Win32", "Ctrl+K"],
    ["MacIntel", "⌘K"],
  ])("on %s the dock's key hint reads %s", (platform, hint) => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    renderShell();
    const add = screen.getByRole("button", { name: /기록/ });
    expect(add.querySelector("kbd")?.textContent).toBe(hint);
  });

  it.each([
    ["/app/ledger/", true],
    ["/app/settings", false],
    ["/app/ledger/sort", false],
  ])("narrow: on %s the tab bar shows: %s", (path, shown) => {
    vi.mocked(useIsWide).mockReturnValue(false);
    pathname = path;
    renderShell();
    expect(screen.queryByRole("navigation", { name: "탭" }) !== null).toBe(shown);
    expect(screen.queryByRole("navigation", { name: "메뉴" })).toBeNull();
  });

  it("hides the navigation while a screen sets navHidden", () => {
    renderShell();
    act(() => setUiFlags({ navHidden: true }));
    expect(screen.queryByRole("navigation", { name: "메뉴" })).toBeNull();
  });
});

describe("AppShell shortcuts", () => {
  it("Command-K and Control-K open quick add and keep a request already open", () => {
    renderShell();
    fireEvent.keyDown(document.body, { key: "k", metaKey: true });
    expect(useUiFlags.getState().quickAddRequest).toEqual({});
    expect(screen.getByRole("dialog", { name: "기록하기" })).toBeTruthy();
    act(() => setUiFlags({ quickAddRequest: { editId: "e-1" } }));
    fireEvent.keyDown(document.body, { key: "K", ctrlKey: true });
    expect(useUiFlags.getState().quickAddRequest).toEqual({ editId: "e-1" });
    const sheet = screen.getByRole("dialog", { name: "기록하기" });
    expect(sheet.textContent).toContain("e-1");
    fireEvent.click(within(sheet).getByRole("button", { name: "close" }));
    expect(useUiFlags.getState().quickAddRequest).toBeNull();
    expect(screen.queryByRole("dialog", { name: "기록하기" })).toBeNull();
  });

  it("loads a lazy quick-add sheet on the first opening while the frame keeps working", async () => {
    let deliver: (sheet: { default: ComponentType<QuickAddSheetProps> }) => void = () => {};
    const load = vi.fn(
      () =>
        new Promise<{ default: ComponentType<QuickAddSheetProps> }>((resolve) => {
          deliver = resolve;
        }),
    );
    const Sheet = lazy(load);
    render(
      <AppShell quickAddSheet={Sheet}>
        <p>page</p>
      </AppShell>,
    );
    expect(load).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: "k", metaKey: true });
    expect(load).toHaveBeenCalledTimes(1);
    // The frame keeps answering while the sheet's code is on its way.
    act(() => setUiFlags({ navHidden: true }));
    expect(screen.queryByRole("navigation", { name: "메뉴" })).toBeNull();
    await act(async () =>
      deliver({
        default: ({ onClose }) => (
          <button type="button" onClick={onClose}>
            sheet
          </button>
        ),
      }),
    );
    fireEvent.click(await screen.findByRole("button", { name: "sheet" }));
    expect(useUiFlags.getState().quickAddRequest).toBeNull();
    expect(screen.getByText("page")).toBeTruthy();
  });

  it("'/' in a text field is typed; elsewhere on the sorting inbox it goes to the ledger's search", async () => {
    const user = userEvent.setup();
    pathname = "/app/ledger/sort";
    renderShell();
    const memo = screen.getByRole("textbox", { name: "memo" });
    await user.type(memo, "a/b");
    expect((memo as HTMLInputElement).value).toBe("a/b");
    expect(useUiFlags.getState().searchFocusRequest).toBe(false);
    expect(router.push).not.toHaveBeenCalled();

    memo.blur();
    const event = new KeyboardEvent("keydown", { key: "/", bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(useUiFlags.getState().searchFocusRequest).toBe(true);
    expect(router.push).toHaveBeenCalledWith("/app/ledger");
  });
});

describe("notifications panel", () => {
  it("wide: the bell opens one group in backend order with ages; Escape closes and returns the focus", async () => {
    const user = userEvent.setup();
    renderShell();
    const bell = screen.getByRole("button", { name: "알림 1개" });
    await user.click(bell);
    const panel = await screen.findByRole("dialog", { name: "알림" });
    expect(document.activeElement).toBe(panel);
    const rows = within(panel).getAllByRole("button", { name: /title/ });
    expect(rows.map((row) => row.textContent)).toEqual(["title n1방금", "title n2오늘"]);
    expect(within(rows[0] as HTMLElement).getByRole("img", { name: "안 읽음" })).toBeTruthy();
    expect(within(panel).queryByRole("heading", { name: "오늘" })).toBeNull();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "알림" })).toBeNull();
    expect(document.activeElement).toBe(bell);
  });

  it("wide: a press outside closes it, a press on the bell toggles it", async () => {
    const user = userEvent.setup();
    renderShell();
    const bell = screen.getByRole("button", { name: "알림 1개" });
    await user.click(bell);
    await user.click(bell);
    expect(useUiFlags.getState().notificationsOpen).toBe(false);
    await user.click(bell);
    await screen.findByRole("dialog", { name: "알림" });
    await user.click(screen.getByText("page"));
    expect(useUiFlags.getState().notificationsOpen).toBe(false);
  });

  it("wide: picking a notice marks it read, closes the panel and opens its destination", async () => {
    const user = userEvent.setup();
    renderShell();
    await user.click(screen.getByRole("button", { name: "알림 1개" }));
    await user.click(await screen.findByRole("button", { name: /title n1/ }));
    expect(actions.markNotifRead).toHaveBeenCalledWith("n1");
    expect(useUiFlags.getState().notificationsOpen).toBe(false);
    expect(router.push).toHaveBeenCalledWith("/app/ledger");
  });

  it("narrow: groups by today, replaces the entry for another page, and a system notice only closes", async () => {
    vi.mocked(useIsWide).mockReturnValue(false);
    notices = loaded([
      notice("n1", "partner", 5),
      notice("n2", "system", 30),
      notice("n3", "budget", 24 * 60, true),
    ]);
    renderShell();
    act(() => setUiFlags({ notificationsOpen: true }));
    const panel = await screen.findByRole("dialog", { name: "알림" });
    expect(
      within(panel)
        .getAllByRole("heading", { level: 3 })
        .map((h) => h.textContent),
    ).toEqual(["오늘", "이전"]);
    expect(window.history.state?.bvSheet).toBe(true);

    fireEvent.click(within(panel).getByRole("button", { name: /title n2/ }));
    expect(actions.markNotifRead).toHaveBeenCalledWith("n2");
    expect(useUiFlags.getState().notificationsOpen).toBe(false);
    expect(router.push).not.toHaveBeenCalled();
    expect(router.replace).not.toHaveBeenCalled();

    await waitFor(() => expect(window.history.state?.bvSheet).not.toBe(true));
    act(() => setUiFlags({ notificationsOpen: true }));
    fireEvent.click(await screen.findByRole("button", { name: /title n1/ }));
    expect(router.replace).toHaveBeenCalledWith("/app/ledger");
  });

  it("closes on every change of path", async () => {
    const view = renderShell();
    act(() => setUiFlags({ notificationsOpen: true }));
    expect(await screen.findByRole("dialog", { name: "알림" })).toBeTruthy();
    pathname = "/app/reports";
    view.rerender(
      <AppShell>
        <p>page</p>
      </AppShell>,
    );
    expect(screen.queryByRole("dialog", { name: "알림" })).toBeNull();
  });

  it("shows its own error line with a retry, and the bell then counts nothing", async () => {
    const user = userEvent.setup();
    const retry = vi.fn();
    notices = { data: undefined, loading: false, error: true, retry };
    renderShell();
    await user.click(screen.getByRole("button", { name: "알림" }));
    expect(await screen.findByText("알림을 불러오지 못했어요")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "다시 하기" }));
    expect(retry).toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "모두 읽음" }).hasAttribute("disabled")).toBe(true);
  });
});
