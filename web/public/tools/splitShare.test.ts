import fc from "fast-check";
import { type SplitMode, splitNote, splitShare } from "./splitShare";
import { formatWon } from "./wonInput";

describe("splitShare", () => {
  // my income, partner's income, shared, mode, custom % → percent, mine, theirs, note
  it.each<[number, number, number, SplitMode, number, number, number, number, string]>([
    [
      3_600_000,
      2_900_000,
      2_400_000,
      "income",
      50,
      55,
      1_329_231,
      1_070_769,
      "반반보다 내가 129,231원 더 내요.",
    ],
    [
      2_900_000,
      3_600_000,
      2_400_000,
      "income",
      50,
      45,
      1_070_769,
      1_329_231,
      "반반보다 내가 129,231원 덜 내요.",
    ],
    [
      3_600_000,
      2_900_000,
      2_400_000,
      "half",
      50,
      50,
      1_200_000,
      1_200_000,
      "두 사람이 똑같이 내요.",
    ],
    [0, 0, 2_400_000, "income", 50, 50, 1_200_000, 1_200_000, "두 사람이 똑같이 내요."],
    [0, 0, 2_400_001, "income", 50, 50, 1_200_001, 1_200_000, "두 사람이 똑같이 내요."],
    [0, 0, 2_400_001, "half", 50, 50, 1_200_001, 1_200_000, "두 사람이 똑같이 내요."],
    [
      5_000_000,
      0,
      2_400_000,
      "income",
      50,
      100,
      2_400_000,
      0,
      "반반보다 내가 1,200,000원 더 내요.",
    ],
    [
      3_600_000,
      2_900_000,
      2_400_000,
      "custom",
      70,
      70,
      1_680_000,
      720_000,
      "반반보다 내가 480,000원 더 내요.",
    ],
    [
      3_600_000,
      2_900_000,
      2_400_000,
      "custom",
      0,
      0,
      0,
      2_400_000,
      "반반보다 내가 1,200,000원 덜 내요.",
    ],
    [
      3_600_000,
      2_900_000,
      2_400_000,
      "custom",
      150,
      100,
      2_400_000,
      0,
      "반반보다 내가 1,200,000원 더 내요.",
    ],
    [
      3_600_000,
      2_900_000,
      2_400_000,
      "custom",
      -20,
      0,
      0,
      2_400_000,
      "반반보다 내가 1,200,000원 덜 내요.",
    ],
    [3_600_000, 2_900_000, 0, "income", 50, 55, 0, 0, "두 사람이 똑같이 내요."],
    // Exact halves round upwards: 56.5 % is 57 %, 847,827.5 won is 847,828 won.
    [
      565_000,
      435_000,
      1_000_000,
      "income",
      50,
      57,
      565_000,
      435_000,
      "반반보다 내가 65,000원 더 내요.",
    ],
    [
      1_380_000,
      1_020_000,
      2_400_000,
      "income",
      50,
      58,
      1_380_000,
      1_020_000,
      "반반보다 내가 180,000원 더 내요.",
    ],
    [
      1_140_000,
      2_860_000,
      1_000_000,
      "income",
      50,
      29,
      285_000,
      715_000,
      "반반보다 내가 215,000원 덜 내요.",
    ],
    [
      1_300_000,
      3_300_000,
      3_000_005,
      "income",
      50,
      28,
      847_828,
      2_152_177,
      "반반보다 내가 652,175원 덜 내요.",
    ],
    [0, 0, 100_050, "custom", 57, 57, 57_029, 43_021, "반반보다 내가 7,004원 더 내요."],
    [0, 0, 100_050, "custom", 29, 29, 29_015, 71_035, "반반보다 내가 21,010원 덜 내요."],
    [0, 0, 1_407_387, "half", 50, 50, 703_694, 703_693, "두 사람이 똑같이 내요."],
    // Thirteen-digit incomes and costs, whose products exceed a double's whole numbers.
    [
      9_999_999_999_999,
      1,
      9_999_999_999_999,
      "income",
      50,
      100,
      9_999_999_999_998,
      1,
      "반반보다 내가 4,999,999,999,998원 더 내요.",
    ],
  ])(
    "%d and %d sharing %d by %s (%d%%)",
    (me, partner, shared, mode, custom, percent, mine, theirs, note) => {
      const share = splitShare(me, partner, shared, mode, custom);
      expect([share.percent, share.mine, share.theirs]).toEqual([percent, mine, theirs]);
      expect(share.mine + share.theirs).toBe(shared);
      expect(splitNote(mode, share, formatWon)).toBe(note);
    },
  );

  // Over many realistic pairs, each figure is the exact share rounded with halves upwards:
  // twice the figure times the denominator lies in (2·exact − den, 2·exact + den].
  it("rounds every share exactly, halves upwards", () => {
    const income = fc.integer({ min: 0, max: 1_500 }).map((n) => n * 10_000);
    fc.assert(
      fc.property(income, income, fc.integer({ min: 0, max: 9_999_999 }), (me, partner, shared) => {
        const share = splitShare(me, partner, shared, "income", 0);
        const [num, den] = me + partner === 0 ? [1n, 2n] : [BigInt(me), BigInt(me + partner)];
        const within = (figure: number, exact: bigint) => {
          const twice = 2n * BigInt(figure) * den;
          return twice > 2n * exact - den && twice <= 2n * exact + den;
        };
        expect(within(share.percent, 100n * num)).toBe(true);
        expect(within(share.mine, BigInt(shared) * num)).toBe(true);
        expect(share.mine + share.theirs).toBe(shared);
      }),
      { numRuns: 20_000 },
    );
  });
});
