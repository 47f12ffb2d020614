import { fillPlaceholders } from "../text/fillPlaceholders";
import { budgetChipLabel, onboardingBudgetLabel, settingsBudgetLabel } from "./compactLabels";

describe("compact budget labels", () => {
  it.each([
    [1_500_000, "KRW", "ko", "150만"],
    [150_000_000, "KRW", "ko", "1.5억"],
    [123_456_789, "KRW", "ko", "1.2억"],
    [12_345_000, "KRW", "ko", "1234.5만"],
    [9_999, "KRW", "ko", "9,999원"],
    [2_000_000, "KRW", "en", "₩2M"],
    [1_500_000, "KRW", "en", "₩1.5M"],
    [150_000, "KRW", "en", "₩150K"],
    [950, "KRW", "en", "₩950"],
    [2_500, "USD", "ko", "$2,500.00"],
  ] as const)("settings row: %d %s in %s is %s", (amount, currency, locale, label) => {
    expect(settingsBudgetLabel(amount, currency, locale)).toBe(label);
  });

  it.each([
    [1_500_000, "ko", "150만"],
    [10_000_000, "ko", "1,000만"],
    [1_505_000, "ko", "1,505,000원"],
    [5_000, "ko", "5,000원"],
    [1_500_000, "en", "1,500,000원"],
  ] as const)("onboarding: %d in %s is %s", (amount, locale, label) => {
    expect(onboardingBudgetLabel(amount, locale)).toBe(label);
  });

  it("writes budget chips in 만 for won (English shows the compact figure) and plainly otherwise", () => {
    const korean = (key: string, params?: Record<string, string | number>) =>
      params ? fillPlaceholders(key, params) : key;
    const english = (key: string, params?: Record<string, string | number>) =>
      fillPlaceholders(key === "{n}만" ? "{m}" : key, params ?? {});
    expect(budgetChipLabel(1_500_000, "KRW", korean)).toBe("150만");
    expect(budgetChipLabel(1_500_000, "KRW", english)).toBe("1.5M");
    expect(budgetChipLabel(2_000, "USD", korean)).toBe("2,000");
    expect(budgetChipLabel(2_000.5, "SGD", korean)).toBe("2,000.50");
  });
});
