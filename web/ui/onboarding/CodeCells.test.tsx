import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { CodeCells } from "./CodeCells";

function Harness({ initial = "", onEnter = () => {} }: { initial?: string; onEnter?: () => void }) {
  const [code, setCode] = useState(initial);
  return (
    <>
      <CodeCells value={code} onChange={setCode} onEnter={onEnter} error errorId="err" />
      <output aria-label="code">{code}</output>
    </>
  );
}

const cell = (n: number) =>
  screen.getByRole("textbox", { name: `${n}번째 글자` }) as HTMLInputElement;
const code = () => screen.getByRole("status", { name: "code" }).textContent;

describe("CodeCells", () => {
  it("is a labelled group of eight cells, all invalid and described by the error", () => {
    render(<Harness />);
    const group = screen.getByRole("group", { name: "초대 코드 여덟 글자" });
    const cells = group.querySelectorAll("input");
    expect(cells).toHaveLength(8);
    expect(cells[0]?.getAttribute("autocomplete")).toBe("one-time-code");
    for (const input of cells) {
      expect(input.getAttribute("aria-invalid")).toBe("true");
      expect(input.getAttribute("aria-describedby")).toBe("err");
    }
  });

  it("types in upper case, drops other characters and moves on cell by cell", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(cell(1));
    await user.keyboard("ab-c");
    expect(code()).toBe("ABC");
    expect(document.activeElement).toBe(cell(4));
    expect(cell(2).value).toBe("B");
  });

  it("moves a focus beyond the first empty cell back to it", async () => {
    const user = userEvent.setup();
    render(<Harness initial="ABC" />);
    await user.click(cell(5));
    expect(document.activeElement).toBe(cell(4));
    await user.keyboard("d");
    expect(code()).toBe("ABCD");
    expect(document.activeElement).toBe(cell(5));
  });

  it("overwrites a filled cell in place", async () => {
    const user = userEvent.setup();
    render(<Harness initial="ABCD" />);
    await user.click(cell(2));
    await user.keyboard("x");
    expect(code()).toBe("AXCD");
    expect(document.activeElement).toBe(cell(3));
  });

  it("pastes a whole code into the first cell, keeping eight characters", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(cell(1));
    await user.paste("ab12-cd34ef");
    expect(code()).toBe("AB12CD34");
    expect(document.activeElement).toBe(cell(8));
  });

  it("Backspace removes a filled cell's character, or the one before an empty cell", async () => {
    const user = userEvent.setup();
    render(<Harness initial="ABCD" />);
    await user.click(cell(2));
    await user.keyboard("{Backspace}");
    expect(code()).toBe("ACD");
    expect(document.activeElement).toBe(cell(2));
    await user.click(cell(4));
    await user.keyboard("{Backspace}");
    expect(code()).toBe("AC");
    expect(document.activeElement).toBe(cell(3));
    await user.click(cell(1));
    await user.keyboard("{Backspace}{Backspace}");
    expect(code()).toBe("");
    expect(document.activeElement).toBe(cell(1));
  });

  it("arrows move between cells but never past the first empty one; Enter joins", async () => {
    const user = userEvent.setup();
    const onEnter = vi.fn();
    render(<Harness initial="AB" onEnter={onEnter} />);
    await user.click(cell(1));
    await user.keyboard("{ArrowRight}");
    expect(document.activeElement).toBe(cell(2));
    await user.keyboard("{ArrowRight}{ArrowRight}");
    expect(document.activeElement).toBe(cell(3));
    await user.keyboard("{ArrowLeft}{ArrowLeft}{ArrowLeft}");
    expect(document.activeElement).toBe(cell(1));
    await user.keyboard("{Enter}");
    expect(onEnter).toHaveBeenCalledTimes(1);
  });
});
