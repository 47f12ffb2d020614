import { act, render, screen } from "@testing-library/react";
import { ToastRegion } from "./ToastRegion";
import { showToast } from "./toasts";
import { resetUiFlags, useUiFlags } from "./uiFlags";

const messages = () => useUiFlags.getState().toasts.map((toast) => toast.message);

describe("toasts", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    resetUiFlags();
  });
  afterEach(() => vi.useRealTimers());

  it("keeps plain and success toasts 4 s, errors and toasts with an action 8 s", () => {
    act(() => {
      showToast("plain");
      showToast("saved", "success");
      showToast("failed", "error");
      showToast("deleted", "default", { action: { label: "undo", run: () => {} } });
    });
    const ids = useUiFlags.getState().toasts.map((toast) => toast.id);
    expect(ids[1]).toBe((ids[0] as number) + 1);
    act(() => vi.advanceTimersByTime(3999));
    expect(messages()).toEqual(["plain", "saved", "failed", "deleted"]);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual(["failed", "deleted"]);
    act(() => vi.advanceTimersByTime(3999));
    expect(messages()).toEqual(["failed", "deleted"]);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual([]);
  });

  it("removes the toast before the caller's action runs", () => {
    let seenWhileRunning: string[] | null = null;
    render(<ToastRegion />);
    act(() =>
      showToast("deleted 2", "default", {
        action: { label: "되돌리기", run: () => (seenWhileRunning = messages()) },
      }),
    );
    act(() => screen.getByRole("button", { name: "되돌리기" }).click());
    expect(seenWhileRunning).toEqual([]);
    expect(screen.queryByText("deleted 2")).toBeNull();
  });

  it("announces errors as alerts and others as status messages, success with a check mark", () => {
    render(<ToastRegion />);
    act(() => {
      showToast("boom", "error");
      showToast("copied", "success");
      showToast("hello");
    });
    expect(screen.getByRole("alert").textContent).toBe("boom");
    const statuses = screen.getAllByRole("status");
    expect(statuses.map((status) => status.textContent)).toEqual(["copied", "hello"]);
    expect(statuses[0]?.querySelector("svg")).not.toBeNull();
    expect(statuses[1]?.querySelector("svg")).toBeNull();
  });
});
