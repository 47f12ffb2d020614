import { act, fireEvent, render, screen, within } from "@testing-library/react";
import type { Category } from "@/web/data/records";
import { resetUiFlags } from "@/web/ui/frame/uiFlags";
import { buildCategoryView } from "./categoryView";
import { WideCategories } from "./WideCategories";

const actions = {
  reorderCategories: vi.fn<(ids: readonly string[]) => Promise<void>>(),
  mergeCategory: vi.fn(),
};
vi.mock("@/web/data/source", () => ({ useActions: () => actions }));
vi.mock("next/link", () => ({
  default: ({ href, children, ...rest }: { href: string; children: unknown }) => (
    <a href={href} {...rest}>
      {children as never}
    </a>
  ),
}));

const category = (id: string, order: number): Category => ({
  id,
  name: id,
  icon: "tag",
  kind: "expense",
  budget: null,
  order,
});

const household = {
  id: "h",
  name: "우리집",
  currency: "KRW",
  inviteCode: "ABCDEFGH",
  createdAt: "2026-04-05",
  monthlyBudget: null,
  savingGoal: null,
  members: [],
};

function show(ids: string[]) {
  const view = buildCategoryView(
    household,
    ids.map((id, index) => category(id, index)),
    [],
  );
  return render(<WideCategories view={view} placeholder={null} />);
}

const names = () =>
  within(screen.getByRole("list", { name: "카테고리" }))
    .getAllByRole("listitem")
    .map((item) => item.dataset.categoryId);

beforeEach(() => {
  resetUiFlags();
  actions.reorderCategories.mockReset().mockResolvedValue();
});

describe("WideCategories reordering by keyboard", () => {
  it("swaps a row with its neighbour and saves the new order, but sends nothing at the ends", async () => {
    show(["a", "b", "c"]);
    fireEvent.keyDown(screen.getByRole("button", { name: "a 순서 바꾸기" }), { key: "ArrowUp" });
    fireEvent.keyDown(screen.getByRole("button", { name: "c 순서 바꾸기" }), { key: "ArrowDown" });
    expect(actions.reorderCategories).not.toHaveBeenCalled();

    await act(async () => {
      fireEvent.keyDown(screen.getByRole("button", { name: "c 순서 바꾸기" }), { key: "ArrowUp" });
    });
    expect(actions.reorderCategories).toHaveBeenCalledWith(["a", "c", "b"]);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "c 순서 바꾸기" }));
  });

  it("shows the order being saved and falls back to the server order when the save fails", async () => {
    let fail: (error: Error) => void = () => {};
    actions.reorderCategories.mockReturnValueOnce(new Promise((_, reject) => (fail = reject)));
    show(["a", "b", "c"]);
    act(() => {
      fireEvent.keyDown(screen.getByRole("button", { name: "b 순서 바꾸기" }), { key: "ArrowUp" });
    });
    expect(names()).toEqual(["b", "a", "c"]);
    await act(async () => fail(new Error("down")));
    expect(names()).toEqual(["a", "b", "c"]);
  });
});

describe("WideCategories menu", () => {
  it.each([
    [["only"], ["이름 바꾸기", "지우기"]],
    [
      ["a", "b"],
      ["이름 바꾸기", "합치기", "지우기"],
    ],
  ])("for %j offers %j", (ids, options) => {
    show(ids);
    fireEvent.click(screen.getByRole("button", { name: `${ids[0]} 더 보기` }));
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(options);
  });
});
