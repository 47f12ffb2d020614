export type SplitMode = "half" | "income" | "custom";

export type SplitShare = {
  /** My share of the shared costs, 0 to 1. */
  ratio: number;
  /** `ratio` as a whole percentage. */
  percent: number;
  /** What I pay, whole won; the partner pays the rest. */
  mine: number;
  theirs: number;
  /** How much more (negative: less) I pay than an even split. */
  diff: number;
};

function ratioOf(myIncome: number, partnerIncome: number, mode: SplitMode, customPercent: number) {
  if (mode === "half") return 0.5;
  if (mode === "custom") return Math.min(100, Math.max(0, customPercent)) / 100;
  const total = myIncome + partnerIncome;
  return total === 0 ? 0.5 : myIncome / total;
}

/** Splits a couple's shared monthly costs evenly, by income or by a chosen percentage. */
export function splitShare(
  myIncome: number,
  partnerIncome: number,
  shared: number,
  mode: SplitMode,
  customPercent: number,
): SplitShare {
  const ratio = ratioOf(myIncome, partnerIncome, mode, customPercent);
  const mine = Math.round(shared * ratio);
  return {
    ratio,
    percent: Math.round(ratio * 100),
    mine,
    theirs: shared - mine,
    diff: mine - Math.round(shared / 2),
  };
}

/** The note under the result. */
export function splitNote(
  mode: SplitMode,
  { diff }: SplitShare,
  won: (n: number) => string,
): string {
  if (mode === "half" || diff === 0) return "두 사람이 똑같이 내요.";
  return diff > 0
    ? `반반보다 내가 ${won(diff)}원 더 내요.`
    : `반반보다 내가 ${won(-diff)}원 덜 내요.`;
}
