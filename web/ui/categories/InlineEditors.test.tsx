import { fireEvent, render, screen } from "@testing-library/react";
import { InlineAmount, InlineName } from "./InlineEditors";

function amount(current: number | null, clearable: boolean) {
  const onSave = vi.fn();
  const onEnd = vi.fn();
  render(
    <InlineAmount
      label="식비 예산"
      current={current}
      clearable={clearable}
      onSave={onSave}
      onEnd={onEnd}
    />,
  );
  return {
    input: screen.getByRole("textbox", { name: "식비 예산" }) as HTMLInputElement,
    onSave,
    onEnd,
  };
}

describe("InlineAmount", () => {
  it.each([
    ["an emptied budget saves none on Enter", 100_000, true, "", "Enter", [null], "enter"],
    ["Escape keeps the budget", 100_000, true, "", "Escape", null, "escape"],
    ["an emptied monthly budget saves nothing", 2_000_000, false, "", "Enter", null, "enter"],
    ["an unchanged amount saves nothing", 50_000, true, "50000", "Enter", null, "enter"],
    ["a new amount is saved", 50_000, true, "70,000", "Enter", [70_000], "enter"],
    ["an empty text on an unset budget is no change", null, true, "", "Enter", null, "enter"],
    ["a budget of 0 left as it is stays 0", 0, true, "0", "Enter", null, "enter"],
  ])("%s", (_, current, clearable, typed, key, saved, how) => {
    const { input, onSave, onEnd } = amount(current, clearable);
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.keyDown(input, { key });
    fireEvent.blur(input);
    expect(onSave.mock.calls).toEqual(saved ? [saved] : []);
    expect(onEnd.mock.calls).toEqual([[how]]);
  });

  it("opens a budget of 0 as 0, not as none", () => {
    expect(amount(0, true).input.value).toBe("0");
  });

  it("starts focused with the stored amount selected and saves on blur", () => {
    const { input, onSave, onEnd } = amount(12_000, true);
    expect(document.activeElement).toBe(input);
    expect(input.value).toBe("12000");
    fireEvent.change(input, { target: { value: "13000" } });
    fireEvent.blur(input);
    expect([onSave.mock.calls, onEnd.mock.calls]).toEqual([[[13_000]], [["blur"]]]);
  });
});

describe("InlineName", () => {
  it.each([
    ["  간식  ", "Enter", [["간식"]]],
    ["   ", "Enter", []],
    ["카페", "Enter", []],
    ["간식", "Escape", []],
  ])("%j then %s saves %j", (typed, key, saved) => {
    const onSave = vi.fn();
    render(<InlineName label="카페 이름" stored="카페" onSave={onSave} onEnd={() => {}} />);
    const input = screen.getByRole("textbox", { name: "카페 이름" });
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.keyDown(input, { key });
    expect(onSave.mock.calls).toEqual(saved);
  });
});
