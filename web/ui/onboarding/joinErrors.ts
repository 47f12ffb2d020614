import { errorCodeOf } from "@/web/data/apiError";
import { textKey } from "@/web/ui/text/textKey";

const MESSAGES: Readonly<Record<string, string>> = {
  INVALID_INVITE_CODE: textKey("없는 코드예요. 여덟 글자를 다시 확인해 주세요."),
  HOUSEHOLD_FULL: textKey("이미 두 사람이 쓰고 있는 가계부예요."),
  ALREADY_IN_HOUSEHOLD: textKey("이미 다른 가계부에 들어가 있어요."),
};

const FALLBACK = textKey("참여하지 못했어요. 다시 해 주세요.");

/** The Korean text key of the message for a failed join, chosen by the error's code. */
export function joinErrorMessage(error: unknown): string {
  const code = errorCodeOf(error);
  return code !== null && Object.hasOwn(MESSAGES, code) ? (MESSAGES[code] as string) : FALLBACK;
}
