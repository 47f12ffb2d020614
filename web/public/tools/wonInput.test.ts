import { formatPercentInput, formatWon, formatWonInput, parseWonInput } from "./wonInput";

describe("amount fields", () => {
  it.each([
    ["3000000", "3,000,000"],
    ["007", "7"],
    ["000", "0"],
    ["", ""],
    ["원", ""],
    ["₩1,234원", "1,234"], // pasted with currency signs
    ["12345678901234", "1,234,567,890,123"], // the first 13 digits
    ["0012345678901234", "1,234,567,890,123"], // zeros go before the cut
    ["1,0000", "10,000"], // regrouped after an edit
  ])("formatWonInput(%j) holds %j", (typed, held) => {
    expect(formatWonInput(typed)).toBe(held);
  });

  it.each([
    ["3,000,000", 3_000_000],
    ["", 0],
    ["abc", 0],
    ["₩1,234원", 1234],
  ])("parseWonInput(%j) is %d", (text, value) => {
    expect(parseWonInput(text)).toBe(value);
  });

  it.each([
    ["50", "50"],
    ["150", "100"],
    ["5a0%", "50"],
    ["007", "7"],
    ["", ""],
    ["ab", ""],
  ])("formatPercentInput(%j) holds %j", (typed, held) => {
    expect(formatPercentInput(typed)).toBe(held);
  });

  it.each([
    [842_300, "842,300"],
    [-12_000, "-12,000"],
    [60_164.5, "60,165"], // halves upwards
    [-0.4, "0"],
    [0, "0"],
    [1_234_567_890_123, "1,234,567,890,123"],
  ])("formatWon(%d) shows %j", (amount, shown) => {
    expect(formatWon(amount)).toBe(shown);
  });
});
