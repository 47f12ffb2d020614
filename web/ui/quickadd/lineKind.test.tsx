// The wide sheet takes the kind a typed line names ("월급 3000000 수입") and saves with it.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { EntryInput, Loadable } from "@/web/data/dataSource";
import type { Category, Entry } from "@/web/data/records";
import { resetSheetHistoryForTests } from "@/web/ui/frame/sheetHistory";
import { resetUiFlags } from "@/web/ui/frame/uiFlags";
import { DisplayContext } from "@/web/ui/money/DisplayContext";
import { buildDisplayContext } from "@/web/ui/money/displayContextValue";
import QuickAddSheet from "./QuickAddSheet";

const categories: Category[] = [
  { id: "c-food", name: "식비", icon: "food", kind: "expense", budget: null, order: 0 },
  { id: "c-snack", name: "카페/간식", icon: "cafe", kind: "expense", budget: null, order: 1 },
  { id: "c-pay", name: "급여", icon: "down", kind: "income", budget: null, order: 0 },
];
const loaded = <T,>(data: T): Loadable<T> => ({ data, loading: false, error: false, retry() {} });
const addEntry = vi.fn<(input: EntryInput) => Promise<Entry>>();

vi.mock("@/web/data/source", async () => {
  const calendar =
    await vi.importActual<typeof import("@/web/ledger/calendar")>("@/web/ledger/calendar");
  return {
    ...calendar,
    now: () => new Date(2026, 2, 10, 12, 0),
    currentMonthKey: () => "2026-03",
    useEntries: () => loaded([]),
    useCategories: () => loaded(categories),
    usePresets: () => loaded([]),
    useActions: () => ({ addEntry, updateEntry: vi.fn() }),
  };
});
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: vi.fn(() => true) }));

beforeEach(() => {
  resetUiFlags();
  resetSheetHistoryForTests();
  addEntry.mockReset().mockImplementation(async (input) => ({ id: "e-1", ...input }) as Entry);
  const display = buildDisplayContext({
    currency: "KRW",
    partnerName: null,
    korean: true,
    meText: "나",
  });
  render(
    <DisplayContext.Provider value={display}>
      <QuickAddSheet request={{}} onClose={() => {}} />
    </DisplayContext.Provider>,
  );
});

const saved = async () => {
  await waitFor(() => expect(addEntry).toHaveBeenCalledTimes(1));
  return addEntry.mock.calls[0]?.[0];
};

it("saves an income when the line says 수입, with an income category and without the word", async () => {
  const user = userEvent.setup();
  await user.type(screen.getByRole("textbox", { name: "한 줄 기록" }), "월급 급여 300만 수입");
  expect(screen.getByRole("tab", { name: "수입" }).getAttribute("aria-selected")).toBe("true");
  await user.keyboard("{Enter}");
  expect(await saved()).toMatchObject({
    kind: "income",
    name: "월급",
    amount: 3_000_000,
    categoryId: "c-pay",
  });
});

it("drops a category picked for another kind once the line names its kind", async () => {
  const user = userEvent.setup();
  const line = screen.getByRole("textbox", { name: "한 줄 기록" });
  await user.type(line, "카페 1만2천원");
  expect(screen.getByRole("button", { name: /카테고리 카페\/간식/ })).toBeTruthy();
  await user.click(screen.getByRole("button", { name: /카테고리 카페\/간식/ }));
  await user.click(screen.getByRole("menuitemradio", { name: "식비" }));
  expect(screen.getByRole("button", { name: "카테고리 식비" })).toBeTruthy();
  await user.type(line, " 저축");
  await user.keyboard("{Enter}");
  expect(await saved()).toMatchObject({
    kind: "saving",
    name: "카페",
    amount: 12_000,
    categoryId: null,
  });
});
