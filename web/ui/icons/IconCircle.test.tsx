import { render } from "@testing-library/react";
import { IconCircle } from "./IconCircle";

function renderCircle(props: Parameters<typeof IconCircle>[0]) {
  const circle = render(<IconCircle {...props} />).container.firstElementChild;
  const svg = circle?.querySelector("svg");
  if (!(circle instanceof HTMLElement) || !svg) throw new Error("no icon circle drawn");
  return { circle, svg };
}

describe("IconCircle", () => {
  it.each([
    [{ size: 40 }, "40px", "18"],
    [{}, "44px", "20"],
    [{ size: 48 }, "48px", "22"],
    [{ size: 48, icon: 16 }, "48px", "16"],
  ])("with %j is %s wide around a %s-pixel icon", (sizes, diameter, iconSize) => {
    const { circle, svg } = renderCircle({ name: "bell", ...sizes });
    expect(circle.style.width).toBe(diameter);
    expect(circle.style.height).toBe(diameter);
    expect(svg.getAttribute("width")).toBe(iconSize);
    expect(svg.getAttribute("height")).toBe(iconSize);
  });

  it("is hidden from assistive technology", () => {
    const { circle } = renderCircle({ name: "bell", tone: "dashed" });
    expect(circle.getAttribute("aria-hidden")).toBe("true");
  });
});
