import { render, screen } from "@testing-library/react";
import { ProgressBar } from "./ProgressBar";

function fillOf(bar: HTMLElement): HTMLElement {
  const fill = bar.firstElementChild;
  if (!(fill instanceof HTMLElement)) throw new Error("no fill drawn");
  return fill;
}

describe("ProgressBar", () => {
  it("is an image named and titled by its label", () => {
    render(<ProgressBar value={0.3} label="예산 30% 사용" />);
    const bar = screen.getByRole("img", { name: "예산 30% 사용" });
    expect(bar.getAttribute("title")).toBe("예산 30% 사용");
    expect(bar.style.height).toBe("6px");
  });

  it.each([
    [0.25, "25%"],
    [1.7, "100%"],
    [-0.2, "0%"],
    [Number.POSITIVE_INFINITY, "100%"],
    [Number.NaN, "0%"],
  ])("fills %s of the width as %s", (value, width) => {
    render(<ProgressBar value={value} label="진행" />);
    expect(fillOf(screen.getByRole("img", { name: "진행" })).style.width).toBe(width);
  });

  it.each([
    [0.5, "50%"],
    [2, "100%"],
    [-1, "0%"],
  ])("places a marker of %s at %s with its tooltip", (marker, left) => {
    render(<ProgressBar value={0.2} marker={marker} markerTitle="오늘" label="진행" />);
    expect(screen.getByTitle("오늘").style.left).toBe(left);
  });

  it("draws no marker unless one is given", () => {
    render(<ProgressBar value={0.2} markerTitle="오늘" label="진행" />);
    expect(screen.queryByTitle("오늘")).toBeNull();
  });
});
