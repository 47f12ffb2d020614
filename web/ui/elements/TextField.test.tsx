import { fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";
import { TextField } from "./TextField";

describe("TextField", () => {
  it("is a textbox named by its label, valid and without an alert when there is no error", () => {
    render(<TextField label="가계부 이름" defaultValue="우리집" />);
    const field = screen.getByRole("textbox", { name: "가계부 이름" });
    expect((field as HTMLInputElement).value).toBe("우리집");
    expect(field.getAttribute("aria-invalid")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("announces an error below the field and marks the field invalid", () => {
    render(<TextField label="이메일" error="이메일 형식이 아니에요" aria-describedby="hint" />);
    const field = screen.getByRole("textbox", { name: "이메일" });
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toBe("이메일 형식이 아니에요");
    expect(field.getAttribute("aria-invalid")).toBe("true");
    expect(field.getAttribute("aria-describedby")?.split(" ")).toEqual(["hint", alert.id]);
  });

  it("passes input attributes, handlers and the ref to the input", () => {
    const onKeyDown = vi.fn();
    const ref = createRef<HTMLInputElement>();
    render(
      <TextField
        label="메모"
        ref={ref}
        placeholder="메모를 적어요"
        maxLength={20}
        onKeyDown={onKeyDown}
      />,
    );
    const field = screen.getByRole("textbox", { name: "메모" });
    expect(field.getAttribute("placeholder")).toBe("메모를 적어요");
    expect(field.getAttribute("maxlength")).toBe("20");
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onKeyDown).toHaveBeenCalledOnce();
    ref.current?.focus();
    expect(document.activeElement).toBe(field);
  });
});
