import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Loadable } from "@/web/data/dataSource";
import type { Household } from "@/web/data/records";
import { resetSheetHistoryForTests } from "@/web/ui/frame/sheetHistory";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { MonthlyBudgetSheet } from "./MonthlyBudgetSheet";

const household = { monthlyBudget: 2_000_000 } as Household;
let lastMonth: Loadable<number>;
const actions = { setMonthlyBudget: vi.fn<(amount: number) => Promise<void>>() };

vi.mock("@/web/data/source", async () => {
  const calendar =
    await vi.importActual<typeof import("@/web/ledger/calendar")>("@/web/ledger/calendar");
  return {
    ...calendar,
    // November 2026 has 30 days.
    now: () => new Date(2026, 10, 14, 19, 30),
    currentMonthKey: () => "2026-11",
    useHousehold: () => ({ data: household, loading: false, error: false, retry() {} }),
    useMonthSpent: (month: string) => (month === "2026-10" ? lastMonth : { data: undefined }),
    useActions: () => actions,
  };
});
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: vi.fn(() => false) }));

beforeEach(() => {
  resetUiFlags();
  resetSheetHistoryForTests();
  vi.mocked(useIsWide).mockReturnValue(false);
  lastMonth = { data: 1_175_900, loading: false, error: false, retry() {} };
  actions.setMonthlyBudget.mockReset().mockResolvedValue();
});

const sheet = () => screen.getByRole("dialog", { name: "한 달 예산" });
const saveButton = () => within(sheet()).getByRole("button", { name: "저장" });

describe("MonthlyBudgetSheet", () => {
  it("starts from the household budget with its daily share and last month's spending", () => {
    render(<MonthlyBudgetSheet onClose={() => {}} />);
    expect(within(sheet()).getByText("하루 66,600원")).toBeTruthy();
    expect(within(sheet()).getByText("지난달 1,175,900원 썼어요")).toBeTruthy();
    const chip = within(sheet()).getByRole("radio", { name: "200만" });
    expect(chip.getAttribute("aria-checked")).toBe("true");
  });

  it("an empty text disables saving; a chip sets its plain digits", async () => {
    const user = userEvent.setup();
    household.monthlyBudget = null;
    lastMonth = { data: 0, loading: false, error: false, retry() {} };
    render(<MonthlyBudgetSheet onClose={() => {}} />);
    expect(saveButton().hasAttribute("disabled")).toBe(true);
    expect(within(sheet()).queryByText(/지난달/)).toBeNull();
    await user.click(within(sheet()).getByRole("radio", { name: "150만" }));
    expect(within(sheet()).getByText("하루 50,000원")).toBeTruthy();
    expect(saveButton().hasAttribute("disabled")).toBe(false);
    household.monthlyBudget = 2_000_000;
  });

  it("saves and closes; a refused save stays open with the typed amount and offers a retry", async () => {
    const user = userEvent.setup();
    actions.setMonthlyBudget.mockRejectedValueOnce(new Error("HTTP_500"));
    const onClose = vi.fn();
    render(<MonthlyBudgetSheet onClose={onClose} />);
    await user.click(within(sheet()).getByRole("button", { name: "지우기" }));
    await user.click(within(sheet()).getByRole("button", { name: "5" }));
    await user.click(saveButton());
    await waitFor(() => expect(useUiFlags.getState().toasts).toHaveLength(1));
    expect(useUiFlags.getState().toasts[0]).toMatchObject({
      message: "저장하지 못했어요",
      tone: "error",
    });
    expect(onClose).not.toHaveBeenCalled();
    expect(within(sheet()).getByRole("radio", { name: "200만" }).getAttribute("aria-checked")).toBe(
      "false",
    );
    expect(actions.setMonthlyBudget).toHaveBeenLastCalledWith(2_000_005);
    await user.click(saveButton());
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(actions.setMonthlyBudget).toHaveBeenCalledTimes(2);
    expect(actions.setMonthlyBudget).toHaveBeenLastCalledWith(2_000_005);
  });

  it("a retry from the toast that succeeds closes the sheet as a first save does", async () => {
    const user = userEvent.setup();
    actions.setMonthlyBudget.mockRejectedValueOnce(new Error("HTTP_500"));
    const onClose = vi.fn();
    render(<MonthlyBudgetSheet onClose={onClose} />);
    await user.click(saveButton());
    await waitFor(() => expect(useUiFlags.getState().toasts).toHaveLength(1));
    expect(onClose).not.toHaveBeenCalled();
    useUiFlags.getState().toasts[0]?.action?.run();
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(actions.setMonthlyBudget).toHaveBeenCalledTimes(2);
  });

  // Keys typed after an emptied text; the amount saved, or null when the key is ignored.
  it.each([
    ["the largest budget the server takes", false, "100000000000", 100_000_000_000],
    ["one digit past it on the keypad", false, "1000000000000", 100_000_000_000],
    ["twelve nines on the keypad", false, "999999999999", 99_999_999_999],
    ["twelve nines on the keyboard", true, "999999999999", 99_999_999_999],
    ["one digit past it on the keyboard", true, "1000000000000", 100_000_000_000],
  ])("%s", async (_, wide, keys, saved) => {
    const user = userEvent.setup();
    vi.mocked(useIsWide).mockReturnValue(wide);
    render(<MonthlyBudgetSheet onClose={() => {}} />);
    if (wide) {
      sheet().focus();
      await user.keyboard(`${"{Backspace}".repeat(7)}${keys}`);
    } else {
      for (let i = 0; i < 7; i += 1) {
        await user.click(within(sheet()).getByRole("button", { name: "지우기" }));
      }
      for (const key of keys) await user.click(within(sheet()).getByRole("button", { name: key }));
    }
    await user.click(saveButton());
    await waitFor(() => expect(actions.setMonthlyBudget).toHaveBeenCalledWith(saved));
  });

  it("on wide windows the keyboard types, Backspace deletes and Enter saves", async () => {
    const user = userEvent.setup();
    vi.mocked(useIsWide).mockReturnValue(true);
    const onClose = vi.fn();
    render(<MonthlyBudgetSheet onClose={onClose} />);
    sheet().focus();
    await user.keyboard("{Backspace}{Backspace}{Backspace}{Backspace}12.5{Enter}");
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    // Won has no decimals, so the point is dropped.
    expect(actions.setMonthlyBudget).toHaveBeenCalledWith(200_125);
  });

  it("with onSubmit hands over the amount and leaves closing to the caller", async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn(async (_amount: number) => {});
    const onClose = vi.fn();
    render(<MonthlyBudgetSheet onClose={onClose} initial={1_800_000} onSubmit={onSubmit} />);
    expect(within(sheet()).queryByText(/지난달/)).toBeNull();
    await user.click(saveButton());
    await waitFor(() => expect(onSubmit).toHaveBeenCalledWith(1_800_000));
    expect(onClose).not.toHaveBeenCalled();
    expect(actions.setMonthlyBudget).not.toHaveBeenCalled();
  });
});
