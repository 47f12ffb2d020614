import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { Amount } from "./Amount";
import { AmountKeypad } from "./AmountKeypad";
import { DisplayContext } from "./DisplayContext";
import { DEFAULT_DISPLAY_CONTEXT } from "./displayContextValue";

describe("Amount", () => {
  it("shows the parts in order in the household currency by default", () => {
    const { container } = render(
      <DisplayContext value={{ ...DEFAULT_DISPLAY_CONTEXT, currency: "USD" }}>
        <Amount value={-12.5} sign />
      </DisplayContext>,
    );
    expect(container.textContent).toBe("-$12.50");
  });

  it("leaves out symbols and empty parts on request", () => {
    const { container, rerender } = render(<Amount value={12_000} currency="KRW" sym={false} />);
    expect(container.textContent).toBe("12,000");
    expect(container.querySelectorAll("span span")).toHaveLength(1);
    rerender(<Amount value={1_000} currency="SGD" big />);
    expect(container.textContent).toBe("S$1,000.00");
  });
});

function Keypad({ decimals, start = "" }: { decimals: number; start?: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <output>{value}</output>
      <AmountKeypad value={value} onChange={setValue} decimals={decimals} />
    </>
  );
}

describe("AmountKeypad", () => {
  it("types digits, a point and deletes, by the keys a person sees", async () => {
    const user = userEvent.setup();
    render(<Keypad decimals={2} />);
    for (const name of ["소수점", "5", "지우기", "7", "0"]) {
      await user.click(screen.getByRole("button", { name }));
    }
    expect(screen.getByRole("status").textContent).toBe("0.70");
    expect(screen.getByRole("button", { name: "지우기" }).getAttribute("title")).toBe("지우기");
  });

  it("has twelve keys and disables the point for whole-number currencies", () => {
    render(<Keypad decimals={0} start="12" />);
    expect(screen.getAllByRole("button")).toHaveLength(12);
    expect((screen.getByRole("button", { name: "소수점" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
  });
});
