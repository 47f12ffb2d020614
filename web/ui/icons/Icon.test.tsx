import { render } from "@testing-library/react";
import { FILLED_ICONS, OUTLINE_ICONS } from "@/web/icons/iconPaths";
import { Icon } from "./Icon";

function renderIcon(props: Parameters<typeof Icon>[0]) {
  const svg = render(<Icon {...props} />).container.querySelector("svg");
  if (!svg) throw new Error("no svg drawn");
  return { svg, paths: svg.querySelectorAll("path") };
}

describe("Icon", () => {
  it("draws an outline icon as a stroke in the text colour", () => {
    const { svg, paths } = renderIcon({ name: "cafe", size: 32, stroke: 2.2 });
    expect(svg.getAttribute("width")).toBe("32");
    expect(svg.getAttribute("height")).toBe("32");
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("fill")).toBe("none");
    expect(svg.getAttribute("stroke")).toBe("currentColor");
    expect(svg.getAttribute("stroke-width")).toBe("2.2");
    expect(svg.getAttribute("stroke-linecap")).toBe("round");
    expect(svg.getAttribute("stroke-linejoin")).toBe("round");
    expect(paths).toHaveLength(1);
    expect(paths[0]?.getAttribute("d")).toBe(OUTLINE_ICONS.cafe);
  });

  it("draws a filled icon as a shape in the text colour without a stroke", () => {
    const { svg, paths } = renderIcon({ name: "grip" });
    expect(svg.getAttribute("width")).toBe("20");
    expect(svg.getAttribute("fill")).toBe("currentColor");
    expect(svg.getAttribute("stroke")).toBe("none");
    expect(paths[0]?.getAttribute("d")).toBe(FILLED_ICONS.grip);
  });

  it.each(["nope", "toString", ""])(
    "draws %j, a name outside the set, as an empty square",
    (name) => {
      const { svg, paths } = renderIcon({ name, size: 24 });
      expect(svg.getAttribute("width")).toBe("24");
      expect(svg.getAttribute("height")).toBe("24");
      expect(paths).toHaveLength(0);
    },
  );

  it("is hidden from assistive technology and cannot take focus", () => {
    const { svg } = renderIcon({ name: "bell" });
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.getAttribute("focusable")).toBe("false");
  });
});
