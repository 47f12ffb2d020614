import { fillPlaceholders } from "./fillPlaceholders";

describe("fillPlaceholders", () => {
  it.each([
    ["$&", "A$&B"],
    ["$`", "A$`B"],
    ["$'", "A$'B"],
    ["$$", "A$$B"],
  ])("inserts a value holding %s as the text it is", (_pattern, value) => {
    expect(fillPlaceholders("{name} 예산", { name: value })).toBe(`${value} 예산`);
    expect(fillPlaceholders("{name}·{name}", { name: value })).toBe(`${value}·${value}`);
  });

  it("fills computed month and ordinal placeholders beside passed ones", () => {
    expect(fillPlaceholders("{mon} {y}", { m: 3, y: 2026 })).toBe("Mar 2026");
    expect(fillPlaceholders("The {ord} of every month", { d: 22 })).toBe("The 22nd of every month");
    expect(fillPlaceholders("{name} paid {amount}", { name: "$&" })).toBe("$& paid {amount}");
  });
});
