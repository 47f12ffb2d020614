import { act, renderHook } from "@testing-library/react";
import type { FixedCostInput } from "@/web/data/dataSource";
import type { FixedCost } from "@/web/data/records";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { useFixedEditor } from "./useFixedEditor";

const actions = {
  saveFixed: vi.fn<(input: FixedCostInput) => Promise<unknown>>(),
  deleteFixed: vi.fn<(id: string) => Promise<void>>(),
};
vi.mock("@/web/data/source", () => ({
  useActions: () => actions,
  now: () => new Date(2026, 10, 14, 19, 30),
}));

const rent: FixedCost = {
  id: "f-1",
  name: "월세",
  amount: 900_000,
  frequency: "monthly",
  nextDate: "2026-11-25",
  paid: false,
  day: 25,
  who: "both",
  categoryId: null,
  auto: true,
  original: null,
};

const toasts = () => useUiFlags.getState().toasts.map((toast) => toast.message);

beforeEach(() => {
  resetUiFlags();
  actions.saveFixed.mockReset().mockResolvedValue({});
  actions.deleteFixed.mockReset().mockResolvedValue();
});

describe("useFixedEditor", () => {
  it("re-sanitises the amount for the new currency and drops a dollar fraction in won", () => {
    const { result } = renderHook(() => useFixedEditor());
    act(() => result.current.openNew());
    act(() => result.current.setCurrency("USD"));
    act(() => result.current.setAmount("1,234.567"));
    expect(result.current.form?.amount).toBe("1234.56");
    act(() => result.current.setCurrency("KRW"));
    expect(result.current.form?.amount).toBe("1234");
  });

  it("keeps the form and offers a retry when a save fails, closes after success", async () => {
    const { result } = renderHook(() => useFixedEditor());
    act(() => result.current.openEdit(rent));
    act(() => result.current.patch({ name: "관리비" }));
    actions.saveFixed.mockRejectedValueOnce(new Error("down"));
    await act(() => result.current.save());
    expect(result.current.form?.name).toBe("관리비");
    expect(toasts()).toEqual(["저장하지 못했어요"]);
    const retry = useUiFlags.getState().toasts[0]?.action?.run;
    await act(async () => retry?.());
    expect(actions.saveFixed).toHaveBeenLastCalledWith(
      expect.objectContaining({ id: "f-1", name: "관리비" }),
    );
    expect(result.current.form).toBeNull();
    expect(toasts()).toContain("저장했어요");
  });

  it("flips the open form's switch with the table and puts it back when the save fails", async () => {
    const { result } = renderHook(() => useFixedEditor());
    act(() => result.current.openEdit(rent));
    let settle: (reason: Error) => void = () => {};
    actions.saveFixed.mockReturnValueOnce(new Promise((_, reject) => (settle = reject)));
    let pending: Promise<void> = Promise.resolve();
    act(() => {
      pending = result.current.setAuto(rent, false);
    });
    expect(result.current.form?.auto).toBe(false);
    await act(async () => {
      settle(new Error("down"));
      await pending;
    });
    expect(result.current.form?.auto).toBe(true);
    expect(toasts()).toEqual(["저장하지 못했어요"]);
  });

  it("keeps the confirmation when a delete fails and closes everything when it succeeds", async () => {
    const { result } = renderHook(() => useFixedEditor());
    act(() => result.current.openEdit(rent));
    act(() => result.current.askRemove());
    actions.deleteFixed.mockRejectedValueOnce(new Error("down"));
    await act(() => expect(result.current.remove()).rejects.toThrow("down"));
    expect([result.current.confirming, toasts()]).toEqual([true, ["지우지 못했어요"]]);
    await act(() => result.current.remove());
    expect([result.current.form, result.current.confirming]).toEqual([null, false]);
    expect(actions.deleteFixed).toHaveBeenLastCalledWith("f-1");
  });
});
