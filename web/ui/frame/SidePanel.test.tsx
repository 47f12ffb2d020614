import { fireEvent, render, screen } from "@testing-library/react";
import { Overlay } from "./Overlay";
import { SidePanel } from "./SidePanel";
import { resetSheetHistoryForTests } from "./sheetHistory";
import { resetUiFlags, useUiFlags } from "./uiFlags";

describe("SidePanel", () => {
  beforeEach(() => {
    resetUiFlags();
    resetSheetHistoryForTests();
  });

  it("sets sidePanelOpen while shown and ignores Escape while a modal layer is open", () => {
    const onClose = vi.fn();
    const onCloseLayer = vi.fn();
    const view = render(
      <SidePanel label="내역 상세" onClose={onClose}>
        <p>detail</p>
      </SidePanel>,
    );
    const panel = screen.getByRole("dialog", { name: "내역 상세" });
    expect(panel.getAttribute("aria-modal")).toBe("false");
    expect(document.activeElement).toBe(panel);
    expect(useUiFlags.getState().sidePanelOpen).toBe(true);

    view.rerender(
      <>
        <SidePanel label="내역 상세" onClose={onClose}>
          <p>detail</p>
        </SidePanel>
        <Overlay label="확인" mode="dialog" onClose={onCloseLayer}>
          <p>modal</p>
        </Overlay>
      </>,
    );
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(onCloseLayer).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();

    view.rerender(
      <SidePanel label="내역 상세" onClose={onClose}>
        <p>detail</p>
      </SidePanel>,
    );
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    view.unmount();
    expect(useUiFlags.getState().sidePanelOpen).toBe(false);
  });
});
