import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ApiError } from "@/web/data/apiError";
import type { EntryInput, Loadable } from "@/web/data/dataSource";
import type { Category, Entry, Preset } from "@/web/data/records";
import { resetSheetHistoryForTests } from "@/web/ui/frame/sheetHistory";
import { TypeAhead } from "@/web/ui/frame/TypeAhead";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { DisplayContext } from "@/web/ui/money/DisplayContext";
import { buildDisplayContext } from "@/web/ui/money/displayContextValue";
import QuickAddSheet from "./QuickAddSheet";

const NOW = new Date(2026, 2, 10, 12, 0);

const categories: Category[] = [
  { id: "c-food", name: "식비", icon: "food", kind: "expense", budget: null, order: 0 },
  { id: "c-cafe", name: "카페", icon: "cafe", kind: "expense", budget: null, order: 1 },
  { id: "c-pay", name: "월급", icon: "down", kind: "income", budget: null, order: 0 },
];

function entry(id: string, fields: Partial<Entry>): Entry {
  return {
    id,
    kind: "expense",
    name: "점심",
    memo: "",
    amount: 12000,
    categoryId: "c-food",
    who: "both",
    recordedBy: "u-1",
    date: "2026-03-08",
    time: null,
    fixedId: null,
    original: null,
    ...fields,
  };
}

const months: Record<string, Loadable<Entry[]>> = {};
const loaded = <T,>(data: T): Loadable<T> => ({ data, loading: false, error: false, retry() {} });
const presets: Preset[] = [
  { name: "커피", amount: 4500, original: null, categoryId: "c-cafe", who: "me" },
];
const actions = {
  addEntry: vi.fn<(input: EntryInput) => Promise<Entry>>(),
  updateEntry: vi.fn<(id: string, patch: Partial<EntryInput>) => Promise<void>>(),
};

vi.mock("@/web/data/source", async () => {
  const calendar =
    await vi.importActual<typeof import("@/web/ledger/calendar")>("@/web/ledger/calendar");
  return {
    ...calendar,
    now: () => NOW,
    currentMonthKey: () => "2026-03",
    useEntries: (month: string) => months[month] ?? loaded([]),
    useCategories: () => loaded(categories),
    usePresets: () => loaded(presets),
    useActions: () => actions,
  };
});
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: vi.fn(() => true) }));

function renderSheet(
  edit?: string | { editId: string; editMonth: string },
  partnerName: string | null = "도윤",
) {
  const onClose = vi.fn();
  const display = buildDisplayContext({ currency: "KRW", partnerName, korean: true, meText: "나" });
  const request = typeof edit === "string" ? { editId: edit } : (edit ?? {});
  const sheet = () => (
    <DisplayContext.Provider value={display}>
      <QuickAddSheet request={request} onClose={onClose} />
    </DisplayContext.Provider>
  );
  const { rerender, unmount } = render(sheet());
  rerenderSheet = () => rerender(sheet());
  // Closing clears the request, and the frame then unmounts the sheet.
  onClose.mockImplementation(() => unmount());
  return onClose;
}
let rerenderSheet = () => {};

const toasts = () => useUiFlags.getState().toasts.map(({ message, tone }) => [message, tone]);

beforeEach(() => {
  resetUiFlags();
  resetSheetHistoryForTests();
  vi.mocked(useIsWide).mockReturnValue(true);
  for (const key of Object.keys(months)) delete months[key];
  months["2026-03"] = loaded([entry("e-2", { name: "점심", categoryId: "c-food" })]);
  months["2026-02"] = loaded([
    entry("e-1", {
      name: "Lunch",
      amount: 16000,
      original: { amount: 12.5, currency: "USD" },
      date: "2026-02-20",
      who: "me",
    }),
  ]);
  actions.addEntry.mockReset().mockImplementation(async (input) => entry("e-9", input));
  actions.updateEntry.mockReset().mockResolvedValue();
});

describe("quick add, wide", () => {
  it("saves a typed line with Enter, with the category of the same name in the history", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet();
    const line = screen.getByRole("textbox", { name: "한 줄 기록" });
    expect(document.activeElement).toBe(line);
    expect(screen.getByRole("button", { name: /저장/ }).hasAttribute("disabled")).toBe(true);
    await user.type(line, "점심 12000 공동");
    expect(screen.getByRole("button", { name: "카테고리 식비 (추천)" })).toBeTruthy();
    await user.keyboard("{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.addEntry).toHaveBeenCalledWith({
      kind: "expense",
      name: "점심",
      amount: 12000,
      currency: "KRW",
      categoryId: "c-food",
      who: "both",
      date: "2026-03-10",
      clientId: expect.any(String),
    });
    expect(toasts()).toEqual([["점심 12,000원을 적었어요", "success"]]);
  });

  it("keeps the dialog and the line after a refused save; the retry repeats the same add", async () => {
    const user = userEvent.setup();
    actions.addEntry.mockRejectedValueOnce(new Error("HTTP_500"));
    const onClose = renderSheet();
    const line = screen.getByRole("textbox", { name: "한 줄 기록" });
    await user.type(line, "어제 택시 15,000 나{Enter}");
    await waitFor(() => expect(toasts()).toEqual([["저장하지 못했어요", "error"]]));
    expect(onClose).not.toHaveBeenCalled();
    expect((line as HTMLInputElement).value).toBe("어제 택시 15,000 나");

    const first = actions.addEntry.mock.calls[0]?.[0];
    act(() => useUiFlags.getState().toasts[0]?.action?.run());
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const second = actions.addEntry.mock.calls[1]?.[0];
    expect(second).toEqual(first);
    expect(second).toMatchObject({ date: "2026-03-09", who: "me", amount: 15000, name: "택시" });
  });

  it("a retry from the toast after the same line was saved again repeats that add's client id", async () => {
    const user = userEvent.setup();
    actions.addEntry.mockRejectedValueOnce(new Error("NETWORK"));
    const onClose = renderSheet();
    await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "커피 4500{Enter}");
    await waitFor(() => expect(toasts()).toContainEqual(["저장하지 못했어요", "error"]));
    const stale = useUiFlags.getState().toasts[0];
    await user.keyboard("{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    await act(async () => stale?.action?.run());
    await waitFor(() => expect(actions.addEntry).toHaveBeenCalledTimes(3));
    const sent = new Set(actions.addEntry.mock.calls.map(([input]) => input.clientId));
    expect(sent.size).toBe(1);
    // The sheet that made the add has closed; its after-step closes nothing more.
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("with Control-Enter saves, clears the line and stays for the next entry", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet();
    const line = screen.getByRole("textbox", { name: "한 줄 기록" }) as HTMLInputElement;
    await user.click(screen.getByRole("tab", { name: "수입" }));
    await user.type(line, "월급 3000000");
    await user.keyboard("{Control>}{Enter}{/Control}");
    await waitFor(() => expect(line.value).toBe(""));
    expect(onClose).not.toHaveBeenCalled();
    expect(actions.addEntry).toHaveBeenCalledWith(
      expect.objectContaining({ kind: "income", name: "월급", categoryId: "c-pay" }),
    );
    expect(screen.getByRole("tab", { name: "수입" }).getAttribute("aria-selected")).toBe("true");
    // The next add draws a new client id.
    await user.type(line, "월급 3000000{Control>}{Enter}{/Control}");
    await waitFor(() => expect(actions.addEntry).toHaveBeenCalledTimes(2));
    const [a, b] = actions.addEntry.mock.calls.map(([input]) => input.clientId);
    expect(a).not.toBe(b);
  });

  it("a second Enter while saving adds nothing more", async () => {
    let finish: (value: Entry) => void = () => {};
    actions.addEntry.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const user = userEvent.setup();
    renderSheet();
    await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "커피 4500{Enter}{Enter}");
    fireEvent.click(screen.getByRole("button", { name: /저장/ }));
    expect(actions.addEntry).toHaveBeenCalledTimes(1);
    await act(async () => finish(entry("e-9", {})));
  });

  it("edits a foreign entry in its own currency and leaves an unchanged amount out", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet("e-1");
    const line = screen.getByRole("textbox", { name: "한 줄 기록" }) as HTMLInputElement;
    expect(line.value).toBe("Lunch 12.5");
    expect(screen.getByRole("button", { name: "통화 USD, 눌러서 바꾸기" })).toBeTruthy();
    expect(screen.getByText("tab")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "누구 나" }));
    await user.click(screen.getByRole("menuitemradio", { name: "공동" }));
    await user.click(line);
    await user.keyboard("{Control>}{Enter}{/Control}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.updateEntry).toHaveBeenCalledWith("e-1", { who: "both" });
    expect(toasts()).toEqual([["고쳤어요", "success"]]);
  });

  it("sends only what the edit changed, never a field a refresh changed meanwhile", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet("e-2");
    // The partner moves the entry to another category while the sheet is open.
    months["2026-03"] = loaded([entry("e-2", { name: "점심", categoryId: "c-cafe" })]);
    act(() => rerenderSheet());
    const line = screen.getByRole("textbox", { name: "한 줄 기록" });
    await user.clear(line);
    await user.type(line, "점심 13000{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.updateEntry).toHaveBeenCalledWith("e-2", { amount: 13000, currency: "KRW" });
  });

  it("edits an entry of an older month the request names", async () => {
    const user = userEvent.setup();
    months["2025-10"] = loaded([entry("e-old", { name: "보험", date: "2025-10-05" })]);
    const onClose = renderSheet({ editId: "e-old", editMonth: "2025-10" });
    const line = screen.getByRole("textbox", { name: "한 줄 기록" });
    expect((line as HTMLInputElement).value).toBe("보험 12000");
    await user.click(screen.getByRole("button", { name: "날짜 10월 5일" }));
    await user.click(screen.getByRole("menuitemradio", { name: "어제" }));
    // The choice hands the focus back to the line, where Enter saves.
    await waitFor(() => expect(document.activeElement).toBe(line));
    await user.keyboard("{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.updateEntry).toHaveBeenCalledWith("e-old", { date: "2026-03-09" });
  });

  it("a retry from an older refused edit does not put back what a later edit replaced", async () => {
    const user = userEvent.setup();
    actions.updateEntry.mockRejectedValueOnce(new Error("NETWORK"));
    const onClose = renderSheet("e-2");
    const line = screen.getByRole("textbox", { name: "한 줄 기록" });
    await user.clear(line);
    await user.type(line, "점심 13000{Enter}");
    await waitFor(() => expect(toasts()).toContainEqual(["저장하지 못했어요", "error"]));
    const stale = useUiFlags.getState().toasts[0];
    await user.clear(line);
    await user.type(line, "점심 14000{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    await act(async () => stale?.action?.run());
    expect(actions.updateEntry.mock.calls.map(([, patch]) => patch.amount)).toEqual([13000, 14000]);
  });

  it("sends a changed amount with its currency", async () => {
    const user = userEvent.setup();
    renderSheet("e-1");
    await user.click(screen.getByRole("button", { name: /^금액/ }));
    const editor = screen.getByRole("textbox", { name: "금액" });
    expect((editor as HTMLInputElement).value).toBe("12.50");
    await user.clear(editor);
    await user.type(editor, "$14.005{Enter}");
    await waitFor(() => expect(actions.updateEntry).toHaveBeenCalled());
    expect(actions.updateEntry.mock.calls[0]?.[1]).toMatchObject({
      amount: 14.01,
      currency: "USD",
    });
  });

  it("Escape in a cell editor or a menu closes only that; the arrow keys move between kinds", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet();
    await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "월급 3000");
    await user.click(screen.getByRole("button", { name: /^금액/ }));
    await user.keyboard("9{Escape}");
    expect(screen.getByRole("button", { name: "금액 3,000" })).toBeTruthy();
    await user.click(screen.getByRole("button", { name: /^카테고리/ }));
    await user.click(screen.getByRole("menuitemradio", { name: "카페" }));
    await user.click(screen.getByRole("button", { name: "카테고리 카페" }));
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();

    // An expense category does not fit an income: the line, read against the income
    // categories, decides again.
    screen.getByRole("tab", { name: "지출" }).focus();
    await user.keyboard("{ArrowRight}");
    expect(screen.getByRole("tab", { name: "수입" }).getAttribute("aria-selected")).toBe("true");
    expect(document.activeElement).toBe(screen.getByRole("tab", { name: "수입" }));
    expect(screen.getByRole("button", { name: "카테고리 월급" })).toBeTruthy();
    await user.keyboard("{ArrowLeft}{ArrowLeft}");
    expect(screen.getByRole("tab", { name: "저축" }).getAttribute("aria-selected")).toBe("true");
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalled();
  });

  it("says an entry outside the three months cannot be found, and closes", async () => {
    const onClose = renderSheet("e-404");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(toasts()).toEqual([["내역을 찾지 못했어요", "error"]]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("waits while a month is loading, and blames the load when one failed", async () => {
    months["2026-01"] = { data: undefined, loading: true, error: false, retry() {} };
    const onClose = renderSheet("e-404");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    months["2026-01"] = { data: undefined, loading: false, error: true, retry() {} };
    cleanupAndRender();
    await waitFor(() =>
      expect(toasts()).toContainEqual(["내역을 아직 불러오지 못했어요", "error"]),
    );

    function cleanupAndRender() {
      document.body.innerHTML = "";
      renderSheet("e-404");
    }
  });

  it("without a partner offers only shared and me, and reads no partner's name", async () => {
    const user = userEvent.setup();
    renderSheet(undefined, null);
    await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "도윤 5000");
    await user.click(screen.getByRole("button", { name: "누구 공동" }));
    const menu = screen.getByRole("menu", { name: "누구" });
    expect(
      within(menu)
        .getAllByRole("menuitemradio")
        .map((item) => item.textContent),
    ).toEqual(["공동", "나"]);
    expect(screen.getByRole("button", { name: /메모 도윤/ })).toBeTruthy();
  });
});

describe("quick add within the backend's limits", () => {
  const NAME_101 = "가".repeat(101);

  it("holds back a name or an amount the backend would refuse, and says why", async () => {
    const user = userEvent.setup();
    renderSheet();
    const line = screen.getByRole("textbox", { name: "한 줄 기록" });
    const save = screen.getByRole("button", { name: /저장/ });
    await user.type(line, "커피 12345678901234567890");
    expect(screen.getByRole("alert").textContent).toBe("금액은 9,999,999,999까지 적을 수 있어요");
    expect(screen.getByRole("button", { name: "금액 너무 커요" })).toBeTruthy();
    expect(save.hasAttribute("disabled")).toBe(true);
    await user.keyboard("{Enter}");
    await user.clear(line);
    await user.click(line);
    await user.paste(`${NAME_101} 5000`);
    expect(screen.getByRole("alert").textContent).toBe("이름은 100자까지 쓸 수 있어요");
    await user.keyboard("{Enter}");
    expect(save.hasAttribute("disabled")).toBe(true);
    expect(actions.addEntry).not.toHaveBeenCalled();
    // The memo cell takes no more than the backend keeps.
    await user.click(screen.getByRole("button", { name: /^메모/ }));
    expect(screen.getByRole("textbox", { name: "메모" }).getAttribute("maxlength")).toBe("100");
  });

  it("the narrow memo takes at most 100 characters", async () => {
    vi.mocked(useIsWide).mockReturnValue(false);
    const user = userEvent.setup();
    renderSheet();
    const memo = screen.getByPlaceholderText("없음") as HTMLInputElement;
    await user.click(memo);
    await user.paste(NAME_101);
    expect(memo.value).toBe("가".repeat(100));
  });

  it("a refusal says the backend's reason and offers no retry; other failures offer one", async () => {
    const user = userEvent.setup();
    actions.addEntry
      .mockRejectedValueOnce(
        new ApiError(400, "VALIDATION_FAILED", "categoryId names no category of this household"),
      )
      .mockRejectedValueOnce(new ApiError(0, "NETWORK", "network error"));
    renderSheet();
    await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "택시 15000{Enter}");
    await waitFor(() => expect(toasts()).toEqual([["고른 카테고리가 지워졌어요", "error"]]));
    expect(useUiFlags.getState().toasts[0]?.action).toBeUndefined();
    await user.keyboard("{Enter}");
    await waitFor(() => expect(toasts()).toContainEqual(["저장하지 못했어요", "error"]));
    expect(useUiFlags.getState().toasts.at(-1)?.action?.label).toBe("다시 하기");
  });
});

describe("quick add's first opening", () => {
  it("the line starts with what was typed while the sheet's code loaded", async () => {
    const user = userEvent.setup();
    const standIn = render(<TypeAhead />);
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "한 줄 기록" }));
    await user.keyboard("점심 12000");
    standIn.unmount();
    renderSheet();
    const line = screen.getByRole("textbox", { name: "한 줄 기록" }) as HTMLInputElement;
    expect(line.value).toBe("점심 12000");
    expect(document.activeElement).toBe(line);
    await user.keyboard(" 나");
    expect(line.value).toBe("점심 12000 나");
  });

  it("the close button is named by what it does", () => {
    renderSheet();
    // It shows its key, which stays out of its name.
    const close = screen.getByRole("button", { name: "닫기" });
    expect(close.textContent).toContain("esc");
    expect(close.hasAttribute("aria-label")).toBe(false);
  });
});

describe("quick add across the wide threshold", () => {
  it("keeps what was typed when the window narrows and widens again", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet();
    await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "어제 택시 15000");
    await user.click(screen.getByRole("button", { name: "누구 공동" }));
    await user.click(screen.getByRole("menuitemradio", { name: "나" }));

    vi.mocked(useIsWide).mockReturnValue(false);
    act(() => rerenderSheet());
    const sheet = screen.getByRole("dialog", { name: "기록하기" });
    expect(within(sheet).getByRole("status").textContent).toBe("15,000원");
    expect((within(sheet).getByPlaceholderText("없음") as HTMLInputElement).value).toBe("택시");
    expect(within(sheet).getByRole("button", { name: "누구: 나" })).toBeTruthy();
    expect(within(sheet).getByText("3월 9일")).toBeTruthy();
    await user.click(within(sheet).getByRole("button", { name: "지우기" }));

    vi.mocked(useIsWide).mockReturnValue(true);
    act(() => rerenderSheet());
    const line = screen.getByRole("textbox", { name: "한 줄 기록" }) as HTMLInputElement;
    expect(line.value).toBe("택시 1500");
    await user.click(line);
    await user.keyboard("{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.addEntry).toHaveBeenCalledWith(
      expect.objectContaining({ name: "택시", amount: 1500, who: "me", date: "2026-03-09" }),
    );
  });
});

describe("quick add, narrow", () => {
  beforeEach(() => vi.mocked(useIsWide).mockReturnValue(false));

  it("records a foreign income typed on the keypad and the keyboard", async () => {
    const user = userEvent.setup();
    const onClose = renderSheet();
    const sheet = screen.getByRole("dialog", { name: "기록하기" });
    const save = within(sheet).getByRole("button", { name: "저장" });
    expect(within(sheet).getByRole("button", { name: "소수점" }).hasAttribute("disabled")).toBe(
      true,
    );
    await user.click(within(sheet).getByRole("button", { name: "종류: 지출" }));
    await user.click(screen.getByRole("menuitemradio", { name: "수입" }));
    await user.click(within(sheet).getByRole("button", { name: "통화 KRW, 눌러서 바꾸기" }));
    await user.click(screen.getByRole("menuitemradio", { name: "USD" }));
    for (const key of ["1", "2", "소수점", "5"]) {
      await user.click(within(sheet).getByRole("button", { name: key }));
    }
    // The keyboard types too; a third decimal is ignored.
    sheet.focus();
    await user.keyboard("03");
    expect(within(sheet).getByRole("status").getAttribute("aria-label")).toBe("금액 $12.50");
    await user.click(within(sheet).getByRole("button", { name: "카테고리: 정리 필요" }));
    await user.click(screen.getByRole("menuitemradio", { name: "월급" }));
    await user.type(within(sheet).getByPlaceholderText("없음"), "Salary");
    await user.click(save);
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.addEntry).toHaveBeenCalledWith({
      kind: "income",
      name: "Salary",
      amount: 12.5,
      currency: "USD",
      categoryId: "c-pay",
      who: "both",
      date: "2026-03-10",
      clientId: expect.any(String),
    });
    expect(toasts()).toEqual([["Salary $12.50을 적었어요", "success"]]);
  });

  it("keeps a trailing point visible and cuts the fraction when the currency has none", async () => {
    const user = userEvent.setup();
    renderSheet("e-1");
    const sheet = screen.getByRole("dialog", { name: "기록하기" });
    const shown = () => within(sheet).getByRole("status").textContent;
    expect(shown()).toBe("$12.50");
    await user.click(within(sheet).getByRole("button", { name: "지우기" }));
    await user.click(within(sheet).getByRole("button", { name: "지우기" }));
    expect(shown()).toBe("$12.");
    await user.click(within(sheet).getByRole("button", { name: "통화 USD, 눌러서 바꾸기" }));
    await user.click(screen.getByRole("menuitemradio", { name: /^KRW/ }));
    expect(shown()).toBe("12원");
    await user.click(within(sheet).getByRole("button", { name: "저장" }));
    await waitFor(() => expect(actions.updateEntry).toHaveBeenCalled());
    expect(actions.updateEntry.mock.calls[0]?.[1]).toMatchObject({ amount: 12, currency: "KRW" });
  });

  it("a preset fills the form; a refused save keeps it", async () => {
    const user = userEvent.setup();
    actions.addEntry.mockRejectedValue(new Error("NETWORK"));
    const onClose = renderSheet();
    const sheet = screen.getByRole("dialog", { name: "기록하기" });
    await user.click(within(sheet).getByRole("button", { name: /커피/ }));
    await user.click(within(sheet).getByRole("button", { name: "저장" }));
    await waitFor(() => expect(toasts()).toEqual([["저장하지 못했어요", "error"]]));
    expect(onClose).not.toHaveBeenCalled();
    expect(within(sheet).getByRole("status").textContent).toBe("4,500원");
    expect(within(sheet).getByRole("button", { name: "카테고리: 카페" })).toBeTruthy();
    expect((within(sheet).getByPlaceholderText("없음") as HTMLInputElement).value).toBe("커피");
  });
});
