import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ConfirmDialog } from "./ConfirmDialog";
import { resetSheetHistoryForTests } from "./sheetHistory";

function deferred() {
  let settle!: { resolve(): void; reject(error: Error): void };
  const promise = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  return { promise, ...settle };
}

describe("ConfirmDialog", () => {
  beforeEach(() => resetSheetHistoryForTests());

  it("disables both buttons while confirming; a failure leaves it open and usable, success closes it", async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    let run = deferred();
    render(
      <ConfirmDialog
        title="지울까요?"
        confirmLabel="지우기"
        danger
        onConfirm={() => run.promise}
        onClose={onClose}
      />,
    );
    expect(screen.getByRole("dialog", { name: "지울까요?" })).toBeTruthy();
    const confirm = screen.getByRole("button", { name: "지우기" });
    const cancel = screen.getByRole("button", { name: "취소" });
    await user.click(confirm);
    expect(confirm.getAttribute("aria-busy")).toBe("true");
    expect(cancel.hasAttribute("disabled")).toBe(true);

    run.reject(new Error("refused"));
    await waitFor(() => expect(confirm.hasAttribute("disabled")).toBe(false));
    expect(cancel.hasAttribute("disabled")).toBe(false);
    expect(onClose).not.toHaveBeenCalled();

    run = deferred();
    await user.click(confirm);
    run.resolve();
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
  });
});
