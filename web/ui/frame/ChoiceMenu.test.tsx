import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ChoiceMenu } from "./ChoiceMenu";
import { resetSheetHistoryForTests } from "./sheetHistory";
import { useIsWide } from "./useIsWide";

vi.mock("./useIsWide", () => ({ useIsWide: vi.fn(() => true) }));

const OPTIONS = [
  { value: "me", label: "나" },
  { value: "partner", label: "도윤" },
  { value: "both", label: "같이" },
];

function renderMenu({ single = true } = {}) {
  const onSelect = vi.fn();
  render(
    <ChoiceMenu
      label="누구 돈"
      options={OPTIONS}
      value={single ? "partner" : undefined}
      onSelect={onSelect}
      closable
      trigger={({ toggle, props, ref }) => (
        <button type="button" ref={ref} onClick={toggle} {...props}>
          누구
        </button>
      )}
    />,
  );
  return onSelect;
}

describe("ChoiceMenu", () => {
  beforeEach(() => {
    resetSheetHistoryForTests();
    vi.mocked(useIsWide).mockReturnValue(true);
  });

  it("wide: focuses the current option, wraps with the arrows, picks and returns the focus", async () => {
    const user = userEvent.setup();
    const onSelect = renderMenu();
    const trigger = screen.getByRole("button", { name: "누구" });
    await user.click(trigger);
    const current = screen.getByRole("menuitemradio", { name: "도윤" });
    expect(current.getAttribute("aria-checked")).toBe("true");
    expect(document.activeElement).toBe(current);
    await user.keyboard("{ArrowDown}{ArrowDown}");
    expect(document.activeElement).toBe(screen.getByRole("menuitemradio", { name: "나" }));
    await user.keyboard("{ArrowUp}");
    expect(document.activeElement).toBe(screen.getByRole("menuitemradio", { name: "같이" }));
    await user.keyboard("{Enter}");
    expect(onSelect).toHaveBeenCalledWith("both");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  it("wide: Escape closes it and gives the focus back to the trigger", async () => {
    const user = userEvent.setup();
    const onSelect = renderMenu({ single: false });
    const trigger = screen.getByRole("button", { name: "누구" });
    await user.click(trigger);
    expect(document.activeElement).toBe(screen.getByRole("menuitem", { name: "나" }));
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger);
    expect(onSelect).not.toHaveBeenCalled();
  });

  it("narrow: a sheet titled by the label with a close button", async () => {
    vi.mocked(useIsWide).mockReturnValue(false);
    const user = userEvent.setup();
    const onSelect = renderMenu();
    await user.click(screen.getByRole("button", { name: "누구" }));
    expect(screen.getByRole("dialog", { name: "누구 돈" })).toBeTruthy();
    await user.click(screen.getByRole("menuitemradio", { name: "나" }));
    expect(onSelect).toHaveBeenCalledWith("me");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
