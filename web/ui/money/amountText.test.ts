import {
  amountText,
  applyKeypadKey,
  type KeypadKey,
  parseAmountInput,
  parseAmountLoose,
  sanitizeAmountText,
} from "./amountText";

describe("sanitizeAmountText", () => {
  it.each([
    ["0012", 0, "12"],
    ["1,234.567", 2, "1234.56"],
    ["1.5", 0, "1"],
    [".5", 2, "0.5"],
    ["12345678901", 0, "1234567890"],
    ["abc", 2, ""],
    ["1.2.3", 2, "1.23"],
    [".", 2, "0."],
    ["000", 0, "0"],
    ["007.10", 2, "7.10"],
    ["₩ 12,000원", 0, "12000"],
    ["12.", 2, "12."],
  ])("%j with %i decimals gives %j", (text, decimals, expected) => {
    expect(sanitizeAmountText(text, decimals)).toBe(expected);
  });

  it("cuts the whole part to maxDigits", () => {
    expect(sanitizeAmountText("123456.78", 2, 4)).toBe("1234.78");
  });
});

describe("reading amounts", () => {
  it.each([
    ["", null, 0],
    [" ", null, 0],
    [".", null, 0],
    ["12.", 12, 12],
    ["1,000", null, 1_000],
    ["1,000원", null, 1_000],
    ["1.2.3", null, 0],
    ["12.5", 12.5, 12.5],
    [" 7 ", 7, 7],
    ["0x10", null, 10],
    ["1e3", null, 13],
    ["Infinity", null, 0],
  ])("%j: input %s, loose %s", (text, input, loose) => {
    expect(parseAmountInput(text)).toBe(input);
    expect(parseAmountLoose(text)).toBe(loose);
  });

  it.each([
    [null, ""],
    [undefined, ""],
    [0, ""],
    [1_500, "1500"],
    [12.5, "12.5"],
    [12.1, "12.1"],
    [1e21, "1000000000000000000000"],
  ])("amountText(%s) = %j", (value, text) => {
    expect(amountText(value)).toBe(text);
  });
});

describe("keypad", () => {
  const type = (keys: KeypadKey[], decimals: number, start = "", maxDigits = 10) =>
    keys.reduce((value, key) => applyKeypadKey(value, key, decimals, maxDigits), start);

  it.each([
    [[".", "5"], 2, "", "0.5"],
    [["5"], 2, "12.34", "12.34"],
    [["."], 0, "12", "12"],
    [["."], 2, "1.2", "1.2"],
    [["0", "5"], 0, "", "5"],
    [["0", "0"], 0, "", "0"],
    [["delete"], 0, "", ""],
    [["delete", "delete"], 2, "1.5", "1"],
    [["1", ".", "0", "5", "9"], 2, "", "1.05"],
    [["1", "2", "3"], 0, "", "123"],
  ] as [KeypadKey[], number, string, string][])(
    "%j with %i decimals from %j gives %j",
    (keys, decimals, start, expected) => {
      expect(type(keys, decimals, start)).toBe(expected);
    },
  );

  it("ignores the eleventh digit", () => {
    const eleven = Array.from("12345678901") as KeypadKey[];
    expect(type(eleven, 0)).toBe("1234567890");
    expect(type(["9", "9", "9"], 2, "", 2)).toBe("99");
  });
});
