import { render, screen } from "@testing-library/react";
import { Button } from "./Button";

describe("Button", () => {
  it("while loading shows a spinner before its label, is disabled and busy", () => {
    const onClick = vi.fn();
    render(
      <Button loading onClick={onClick}>
        저장
      </Button>,
    );
    const button = screen.getByRole("button", { name: "저장" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(button.getAttribute("aria-busy")).toBe("true");
    expect(button.firstElementChild?.querySelector("svg")?.getAttribute("width")).toBe("16");
    button.click();
    expect(onClick).not.toHaveBeenCalled();
  });

  it("is a link with a target unless it is disabled or loading", () => {
    const { rerender } = render(<Button href="/app/settings">설정</Button>);
    expect(screen.getByRole("link", { name: "설정" }).getAttribute("href")).toBe("/app/settings");
    rerender(
      <Button href="/app/settings" loading>
        설정
      </Button>,
    );
    expect(screen.queryByRole("link")).toBeNull();
    expect(screen.getByRole("button", { name: "설정" })).toBeTruthy();
    rerender(
      <Button href="/app/settings" disabled>
        설정
      </Button>,
    );
    expect(screen.queryByRole("link")).toBeNull();
    const idle = screen.getByRole("button", { name: "설정" });
    expect(idle.getAttribute("aria-busy")).toBeNull();
  });
});
