import { act, renderHook, waitFor } from "@testing-library/react";
import { ApiError } from "@/web/data/apiError";
import { resetUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { useEntryChanges } from "./ledgerData";

const actions = {
  updateEntry: vi.fn<(id: string, patch: { memo?: string }) => Promise<void>>(),
  updateEntries: vi.fn<(ids: readonly string[], patch: object) => Promise<void>>(),
  deleteEntries: vi.fn(),
};

vi.mock("@/web/data/source", () => ({ useActions: () => actions }));

const toasts = () =>
  useUiFlags.getState().toasts.map(({ message, action }) => [message, action?.label ?? null]);

beforeEach(() => resetUiFlags());

describe("entry changes from the ledger", () => {
  it("a refused change says the server's reason without a retry; a lost one offers a retry", async () => {
    actions.updateEntry.mockRejectedValueOnce(
      new ApiError(400, "VALIDATION_FAILED", "memo must be at most 500 characters"),
    );
    actions.updateEntries.mockRejectedValueOnce(new ApiError(0, "NETWORK", "network error"));
    const { result } = renderHook(() => useEntryChanges());
    act(() => result.current.setMemo("e-1", "메모"));
    await waitFor(() => expect(toasts()).toEqual([["메모는 500자까지 쓸 수 있어요", null]]));
    act(() => result.current.setWho(["e-1"], "me"));
    await waitFor(() => expect(toasts()).toContainEqual(["저장하지 못했어요", "다시 하기"]));
  });
});
