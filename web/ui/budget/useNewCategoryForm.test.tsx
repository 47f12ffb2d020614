import { act, renderHook } from "@testing-library/react";
import { ApiError } from "@/web/data/apiError";
import type { CategoryInput } from "@/web/data/dataSource";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { useNewCategoryForm } from "./useNewCategoryForm";

const actions = { addCategory: vi.fn<(input: CategoryInput) => Promise<unknown>>() };
vi.mock("@/web/data/source", () => ({ useActions: () => actions }));

beforeEach(() => {
  resetUiFlags();
  actions.addCategory.mockReset().mockResolvedValue({});
});

describe("useNewCategoryForm", () => {
  it("adds the trimmed name with the icon as an expense category, then calls onDone", async () => {
    const onDone = vi.fn();
    const { result } = renderHook(() => useNewCategoryForm(onDone));
    expect([result.current.name, result.current.icon, result.current.busy]).toEqual([
      "",
      "tag",
      false,
    ]);
    act(() => {
      result.current.setName("  간식 ");
      result.current.setIcon("cake");
    });
    await act(() => result.current.submit());
    expect(actions.addCategory).toHaveBeenCalledWith({
      name: "간식",
      icon: "cake",
      kind: "expense",
    });
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it("does nothing for a blank name and keeps what was typed after a refusal", async () => {
    const onDone = vi.fn();
    const { result } = renderHook(() => useNewCategoryForm(onDone));
    act(() => result.current.setName("   "));
    await act(() => result.current.submit());
    expect(actions.addCategory).not.toHaveBeenCalled();

    actions.addCategory.mockRejectedValueOnce(new ApiError(409, "DUPLICATE_NAME", "taken"));
    act(() => {
      result.current.setName("식비");
      result.current.setIcon("food");
    });
    await act(() => result.current.submit());
    expect(onDone).not.toHaveBeenCalled();
    expect([result.current.name, result.current.icon, result.current.busy]).toEqual([
      "식비",
      "food",
      false,
    ]);
    expect(useUiFlags.getState().toasts.map((toast) => toast.message)).toEqual([
      "같은 이름의 카테고리가 있어요",
    ]);
  });
});
