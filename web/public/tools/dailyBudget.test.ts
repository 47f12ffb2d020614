import { dailyBudget, dailyBudgetNote } from "./dailyBudget";
import { formatWon } from "./wonInput";

describe("dailyBudget", () => {
  // budget, fixed, spent, date → left, remaining, perDay, used, note
  it.each([
    [
      3_000_000,
      1_080_000,
      1_077_700,
      "2026-11-17",
      14,
      842_300,
      60_164,
      72,
      "남은 돈 842,300원을 14일로 나눠요.",
    ],
    [
      3_000_000,
      1_080_000,
      1_077_700,
      "2026-11-30",
      1,
      842_300,
      842_300,
      72,
      "남은 돈 842,300원을 1일로 나눠요.",
    ],
    [
      3_000_000,
      1_080_000,
      1_077_700,
      "2026-11-01",
      30,
      842_300,
      28_077,
      72,
      "남은 돈 842,300원을 30일로 나눠요.",
    ],
    [1_000_000, 500_000, 512_000, "2026-11-17", 14, -12_000, 0, 100, "예산을 12,000원 넘었어요."],
    [1_000_000, 500_000, 500_000, "2026-11-17", 14, 0, 0, 100, "예산을 0원 넘었어요."],
    [0, 0, 0, "2026-11-17", 14, 0, 0, 100, "예산을 0원 넘었어요."],
    // 28 and 29 days in February; 31 in December
    [280_000, 0, 0, "2027-02-01", 28, 280_000, 10_000, 0, "남은 돈 280,000원을 28일로 나눠요."],
    [290_000, 0, 0, "2028-02-01", 29, 290_000, 10_000, 0, "남은 돈 290,000원을 29일로 나눠요."],
    [310_000, 0, 0, "2026-12-01", 31, 310_000, 10_000, 0, "남은 돈 310,000원을 31일로 나눠요."],
    // 7 ÷ 2 = 3.5 rounds up
    [7, 0, 0, "2026-11-29", 2, 7, 4, 0, "남은 돈 7원을 2일로 나눠요."],
  ])("%d − %d − %d on %s", (budget, fixed, spent, date, left, remaining, perDay, used, note) => {
    const result = dailyBudget(budget, fixed, spent, date);
    expect(result).toEqual({ left, remaining, perDay, used });
    expect(dailyBudgetNote(result, formatWon)).toBe(note);
  });

  it("counts fixed costs above the budget as fully used, never past 100", () => {
    expect(dailyBudget(100, 300, 0, "2026-11-17").used).toBe(100);
  });
});
