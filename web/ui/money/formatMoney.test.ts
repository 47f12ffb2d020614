import { currencyOptions } from "./currencyOptions";
import { formatMoney, formatNumber, moneyParts } from "./formatMoney";

describe("formatMoney", () => {
  it.each([
    [12_000, "KRW", false, "12,000원"],
    [1_234.5, "KRW", false, "1,235원"],
    [2.5, "KRW", false, "3원"],
    [-2.5, "KRW", true, "-3원"],
    [-500, "KRW", false, "500원"],
    [-500, "KRW", true, "-500원"],
    [0, "KRW", true, "0원"],
    [12_000, "KRW", true, "+12,000원"],
    [1_234_567, "KRW", false, "1,234,567원"],
    [12.5, "USD", false, "$12.50"],
    [-12.5, "USD", true, "-$12.50"],
    [0.125, "USD", false, "$0.13"],
    [1.005, "USD", false, "$1.00"],
    [999.995, "USD", false, "$1,000.00"],
    [1_000, "SGD", false, "S$1,000.00"],
    [1_000, "JPY", false, "¥1,000"],
    [1_234_567_890, "JPY", true, "+¥1,234,567,890"],
    [0.5, "JPY", false, "¥1"],
  ])("%d %s signed=%s is %s", (amount, currency, signed, text) => {
    expect(formatMoney(amount, currency, signed)).toBe(text);
  });

  it("writes numbers without symbols and splits parts", () => {
    expect(formatNumber(1_500, "USD")).toBe("1,500.00");
    expect(formatNumber(-1_500, "KRW", true)).toBe("-1,500");
    expect(moneyParts(-12.5, "SGD", true)).toEqual({
      sign: "-",
      prefix: "S$",
      whole: "12",
      frac: ".50",
      suffix: "",
    });
  });

  it("groups the en-US way whatever the device language", () => {
    const original = Number.prototype.toLocaleString;
    // A German device would group with "." if the formatter leaned on the locale.
    Number.prototype.toLocaleString = function (this: number) {
      return original.call(this, "de-DE");
    };
    try {
      expect(formatMoney(1_234_567.5, "USD")).toBe("$1,234,567.50");
    } finally {
      Number.prototype.toLocaleString = original;
    }
  });
});

describe("currencyOptions", () => {
  it("labels the current currency and lists all four in order", () => {
    expect(currencyOptions("USD", "가계부 통화")).toEqual([
      { value: "KRW", label: "KRW" },
      { value: "USD", label: "USD · 가계부 통화" },
      { value: "SGD", label: "SGD" },
      { value: "JPY", label: "JPY" },
    ]);
  });
});
