import type { CalculatorView, FieldValues } from "./calculatorView";
import { formatWon, parseWonInput } from "./wonInput";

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

/** My share as an exact fraction: incomes and percentages are whole numbers, so no share is lost to binary fractions. */
function ratioOf(
  myIncome: number,
  partnerIncome: number,
  mode: SplitMode,
  customPercent: number,
): { num: bigint; den: bigint } {
  if (mode === "half") return { num: 1n, den: 2n };
  if (mode === "custom") {
    return { num: BigInt(Math.min(100, Math.max(0, Math.trunc(customPercent)))), den: 100n };
  }
  const total = BigInt(myIncome) + BigInt(partnerIncome);
  return total === 0n ? { num: 1n, den: 2n } : { num: BigInt(myIncome), den: total };
}

/** num ÷ den rounded to a whole number, halves upwards (both non-negative). */
function roundHalfUp(num: bigint, den: bigint): number {
  return Number((2n * num + den) / (2n * den));
}

/**
 * Splits a couple's shared monthly costs evenly, by income or by a chosen percentage. The
 * amounts are whole won and the incomes at most 13 digits, so the products are computed in
 * integers: 56.5 % shows as 57 % and 703,693.5 won as 703,694, as every half is rounded.
 */
export function splitShare(
  myIncome: number,
  partnerIncome: number,
  shared: number,
  mode: SplitMode,
  customPercent: number,
): SplitShare {
  const { num, den } = ratioOf(myIncome, partnerIncome, mode, customPercent);
  const mine = roundHalfUp(BigInt(shared) * num, den);
  return {
    ratio: Number(num) / Number(den),
    percent: roundHalfUp(100n * num, den),
    mine,
    theirs: shared - mine,
    diff: mine - roundHalfUp(BigInt(shared), 2n),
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

/** What the fields hold when the page opens. */
export const SPLIT_START = {
  myIncome: "3,600,000",
  partnerIncome: "2,900,000",
  shared: "2,400,000",
  mode: "income" as SplitMode,
  custom: "50",
} as const;

const isMode = (value: string | undefined): value is SplitMode =>
  value === "half" || value === "income" || value === "custom";

/** The calculator's result for its fields: the two incomes, the shared costs, the mode and the custom share. */
export function splitView(values: FieldValues): CalculatorView {
  const mode = isMode(values.mode) ? values.mode : "income";
  const share = splitShare(
    parseWonInput(values.myIncome ?? ""),
    parseWonInput(values.partnerIncome ?? ""),
    parseWonInput(values.shared ?? ""),
    mode,
    parseWonInput(values.custom ?? ""),
  );
  return {
    figures: [
      { label: `나 · ${share.percent}%`, amount: share.mine },
      { label: `파트너 · ${100 - share.percent}%`, amount: share.theirs },
    ],
    first: share.percent,
    note: splitNote(mode, share, formatWon),
  };
}
