import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { Overlay } from "./Overlay";
import { resetSheetHistoryForTests } from "./sheetHistory";

function Stack({ onCloseOuter, onCloseInner }: { onCloseOuter(): void; onCloseInner(): void }) {
  const [outer, setOuter] = useState(false);
  const [inner, setInner] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOuter(true)}>
        open
      </button>
      {outer && (
        <Overlay
          label="outer"
          onClose={() => {
            onCloseOuter();
            setOuter(false);
          }}
        >
          <button type="button">first</button>
          <button type="button" disabled>
            disabled
          </button>
          <input aria-label="middle" />
          <button type="button" onClick={() => setInner(true)}>
            last
          </button>
          {inner && (
            <Overlay
              label="inner"
              mode="dialog"
              onClose={() => {
                onCloseInner();
                setInner(false);
              }}
            >
              <p>no focusable element</p>
            </Overlay>
          )}
        </Overlay>
      )}
    </>
  );
}

describe("Overlay", () => {
  beforeEach(() => resetSheetHistoryForTests());

  it("keeps Tab inside the card, wrapping both ways, and gives the focus back on closing", async () => {
    const user = userEvent.setup();
    render(<Stack onCloseOuter={() => {}} onCloseInner={() => {}} />);
    const opener = screen.getByRole("button", { name: "open" });
    await user.click(opener);
    const dialog = screen.getByRole("dialog", { name: "outer" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.activeElement).toBe(dialog);
    expect(document.body.style.overflow).toBe("hidden");

    // From the card itself Shift-Tab goes to the last candidate, Tab from the last to the first.
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "last" }));
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "first" }));
    // The disabled button is skipped.
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "middle" }));
    await user.tab({ shift: true });
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "last" }));

    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
    expect(document.body.style.overflow).toBe("");
  });

  it("lets only the top layer answer Escape, and Tab does nothing in a card without candidates", async () => {
    const user = userEvent.setup();
    const closed: string[] = [];
    render(
      <Stack onCloseOuter={() => closed.push("outer")} onCloseInner={() => closed.push("inner")} />,
    );
    await user.click(screen.getByRole("button", { name: "open" }));
    await user.click(screen.getByRole("button", { name: "last" }));
    const inner = screen.getByRole("dialog", { name: "inner" });
    expect(document.activeElement).toBe(inner);
    await user.tab();
    expect(document.activeElement).toBe(inner);

    await user.keyboard("{Escape}");
    expect(closed).toEqual(["inner"]);
    expect(screen.getByRole("dialog", { name: "outer" })).toBeTruthy();
    await user.keyboard("{Escape}");
    expect(closed).toEqual(["inner", "outer"]);
  });

  it("closes on a press that starts on the scrim, not on one inside the card", async () => {
    const onClose = vi.fn();
    render(
      <Overlay label="sheet" onClose={onClose}>
        <p>content</p>
      </Overlay>,
    );
    const card = screen.getByRole("dialog", { name: "sheet" });
    fireEvent.mouseDown(screen.getByText("content"));
    expect(onClose).not.toHaveBeenCalled();
    act(() => {
      fireEvent.mouseDown(card.parentElement as HTMLElement);
    });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
