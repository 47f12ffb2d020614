"use client";

import { useToast } from "@/web/ui/frame/toasts";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { copyText, shareText } from "./copyShare";

/** "Send" shares the invitation message (falling back to copying the code); "copy" copies the code. */
export function useInviteSharing(code: string) {
  const { t } = useTextAccessor();
  const showToast = useToast();
  return {
    copy: () => void copyText(code, showToast, t),
    send: () =>
      void shareText(
        code,
        t("콩지에서 같이 가계부 써요. 초대 코드: {code}", { code }),
        showToast,
        t,
      ),
  };
}
