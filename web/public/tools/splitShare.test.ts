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
  ])(
    "%d and %d sharing %d by %s (%d%%)",
    (me, partner, shared, mode, custom, percent, mine, theirs, note) => {
      const share = splitShare(me, partner, shared, mode, custom);
      expect([share.percent, share.mine, share.theirs]).toEqual([percent, mine, theirs]);
      expect(share.mine + share.theirs).toBe(shared);
      expect(splitNote(mode, share, formatWon)).toBe(note);
    },
  );
});
