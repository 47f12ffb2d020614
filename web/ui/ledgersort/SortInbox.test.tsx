import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Category, Entry } from "@/web/data/records";
import { ToastRegion } from "@/web/ui/frame/ToastRegion";
import { SortInbox } from "./SortInbox";

const updateEntries = vi.fn();
const push = vi.fn();
let unsorted: Entry[] = [];
let categories: Category[] = [];

vi.mock("@/web/data/source", async () => {
  const calendar = await import("@/web/ledger/calendar");
  const loaded = <T,>(data: T) => ({ data, loading: false, error: false, retry: () => {} });
  return {
    monthDayOf: calendar.monthDayOf,
    useActions: () => ({ updateEntries }),
    useUnsorted: () => loaded(unsorted),
    useCategories: () => loaded(categories),
  };
});
vi.mock("next/navigation", () => ({ useRouter: () => ({ push, replace: push }) }));
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: () => true }));

function entry(id: string, date: string, suggestedCategoryIds?: string[]): Entry {
  return {
    id,
    kind: "expense",
    name: id,
    memo: "",
    amount: 1000,
    categoryId: null,
    who: "me",
    date,
    fixedId: null,
    recordedBy: "m1",
    time: null,
    original: null,
    suggestedCategoryIds,
  };
}

const category = (id: string, order: number): Category => ({
  id,
  name: id,
  icon: "food",
  kind: "expense",
  budget: null,
  order,
});

/** Each chip of a row as "key, label:checked"; the faint key of a row that is not active is left out. */
function radios(row: string) {
  const group = screen.getByRole("group", { name: new RegExp(`^${row} `) });
  return within(group)
    .getAllByRole("radio")
    .map((radio) => {
      const key = radio.querySelector("kbd");
      const shown = key?.hasAttribute("data-shown") ? key.textContent : "";
      const label = [...radio.childNodes]
        .filter((node) => node !== key)
        .map((node) => node.textContent)
        .join("");
      return `${shown}${label}:${radio.getAttribute("aria-checked")}`;
    });
}

describe("sorting inbox, wide", () => {
  beforeEach(() => {
    updateEntries.mockReset();
    push.mockReset();
    categories = [category("food", 1), category("cafe", 0)];
    unsorted = [entry("older", "2026-03-01", ["gone", "food"]), entry("newer", "2026-03-05")];
  });

  it("moves with the arrows, picks with the number keys and ignores a number without a choice", async () => {
    const user = userEvent.setup();
    render(<SortInbox />);
    expect(radios("newer")).toEqual(["1cafe추천:true", "2food:false"]);
    expect(radios("older")).toEqual(["food추천:true", "cafe:false"]);

    screen.getByRole("group", { name: /^newer / }).focus();
    await user.keyboard("2");
    expect(radios("newer")).toEqual(["1cafe추천:false", "2food:true"]);
    await user.keyboard("{ArrowDown}3");
    expect(radios("older")).toEqual(["1food추천:true", "2cafe:false"]);
    await user.keyboard("{ArrowDown}2");
    expect(radios("older")).toEqual(["1food추천:false", "2cafe:true"]);
  });

  it("leaves the keys alone while the focus is in a text field", async () => {
    const user = userEvent.setup();
    render(
      <>
        <input aria-label="elsewhere" />
        <SortInbox />
      </>,
    );
    await user.click(screen.getByLabelText("elsewhere"));
    await user.keyboard("2");
    expect(radios("newer")).toEqual(["1cafe추천:true", "2food:false"]);
  });

  it("saves one request per picked category and on failure offers the same save again", async () => {
    updateEntries.mockRejectedValueOnce(new Error("offline")).mockResolvedValue(undefined);
    const user = userEvent.setup();
    render(
      <>
        <SortInbox />
        <ToastRegion />
      </>,
    );
    screen.getByRole("group", { name: /^newer / }).focus();
    await user.keyboard("{Control>}{Enter}{/Control}");
    expect(updateEntries.mock.calls).toEqual([
      [["newer"], { categoryId: "cafe" }],
      [["older"], { categoryId: "food" }],
    ]);
    expect(await screen.findByText("저장하지 못했어요")).toBeTruthy();
    expect(screen.getByRole("button", { name: /2건 저장/ }).hasAttribute("disabled")).toBe(false);
    expect(push).not.toHaveBeenCalled();

    await user.click(screen.getByRole("button", { name: "다시 하기" }));
    expect(updateEntries).toHaveBeenCalledTimes(4);
    expect(await screen.findByText("2건을 저장했어요")).toBeTruthy();
    expect(push).toHaveBeenCalledWith("/app/ledger");
  });

  it("offers no choice and saves nothing without expense categories", () => {
    categories = [];
    render(<SortInbox />);
    expect(screen.queryAllByRole("radio")).toEqual([]);
    expect(screen.getByRole("button", { name: /0건 저장/ }).hasAttribute("disabled")).toBe(true);
  });
});
