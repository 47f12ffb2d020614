import { fireEvent, render, screen } from "@testing-library/react";
import { Toggle } from "./Toggle";

describe("Toggle", () => {
  it.each([true, false])(
    "when on is %s, reports the flipped state without activating the row",
    (on) => {
      const onChange = vi.fn();
      const onRowClick = vi.fn();
      render(
        // biome-ignore lint/a11y/useKeyWithClickEvents lint/a11y/noStaticElementInteractions: a clickable row as screens build them
        <div onClick={onRowClick}>
          <Toggle on={on} onChange={onChange} label="알림" />
        </div>,
      );
      const toggle = screen.getByRole("switch", { name: "알림" });
      expect(toggle.getAttribute("aria-checked")).toBe(String(on));
      expect(toggle.getAttribute("title")).toBe("알림");
      fireEvent.click(toggle);
      expect(onChange).toHaveBeenCalledExactlyOnceWith(!on);
      expect(onRowClick).not.toHaveBeenCalled();
    },
  );

  it("does nothing while disabled", () => {
    const onChange = vi.fn();
    render(<Toggle on={false} onChange={onChange} label="알림" disabled />);
    fireEvent.click(screen.getByRole("switch", { name: "알림" }));
    expect(onChange).not.toHaveBeenCalled();
  });
});
