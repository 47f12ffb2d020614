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
      { label: `짝꿍 · ${100 - share.percent}%`, amount: share.theirs },
    ],
    first: share.percent,
    note: splitNote(mode, share, formatWon),
  };
}
