import { errorCodeOf } from "@/web/data/apiError";
import { formatNumber } from "@/web/ui/money/formatMoney";
import type { TextParams } from "@/web/ui/text/fillPlaceholders";
import type { ShowToast } from "./toasts";

type Translate = (key: string, params?: TextParams) => string;

/**
 * The backend's reasons for refusing an entry or budget write that a person can act on,
 * each read from the start of one of its messages and said in the interface's
 * words. The field names are the wire's.
 */
const REASONS: readonly [RegExp, (match: RegExpMatchArray, t: Translate) => string][] = [
  [
    /^name must be at most (\d+) characters/,
    (m, t) => t("이름은 {n}자까지 쓸 수 있어요", { n: Number(m[1]) }),
  ],
  [/^name must not be empty/, (_m, t) => t("이름을 써 주세요")],
  [
    /^memo must be at most (\d+) characters/,
    (m, t) => t("메모는 {n}자까지 쓸 수 있어요", { n: Number(m[1]) }),
  ],
  [
    /^(?:amount|monthlyBudget|savingGoal|budget) must be at most (\d+)/,
    (m, t) => t("금액은 {max}까지 적을 수 있어요", { max: formatNumber(Number(m[1]), "KRW") }),
  ],
  [/^categoryId names no category/, (_m, t) => t("고른 카테고리가 지워졌어요")],
  [/^ownerId names no member/, (_m, t) => t("고른 사람이 가계부에 없어요")],
];

/** True when the backend refused the values themselves: the same save can never succeed. */
export function isRefusal(error: unknown): boolean {
  return errorCodeOf(error) === "VALIDATION_FAILED";
}

/**
 * Why the backend refused a save: the first of its messages this interface
 * knows, in the interface's words; else the backend's own words.
 */
export function refusalReason(error: unknown, t: Translate): string {
  const message = error instanceof Error ? error.message : "";
  for (const part of message.split(", ")) {
    for (const [pattern, say] of REASONS) {
      const match = part.match(pattern);
      if (match) return say(match, t);
    }
  }
  return t("저장하지 못했어요: {reason}", { reason: message });
}

/**
 * Reports a failed save by an error toast. A refusal says why and offers no
 * retry, as repeating it cannot help; any other failure offers "다시 하기",
 * which runs `retry`.
 */
export function reportSaveFailure(
  error: unknown,
  retry: () => void,
  t: Translate,
  showToast: ShowToast,
): void {
  if (isRefusal(error)) {
    showToast(refusalReason(error, t), "error");
    return;
  }
  showToast(t("저장하지 못했어요"), "error", { action: { label: t("다시 하기"), run: retry } });
}
