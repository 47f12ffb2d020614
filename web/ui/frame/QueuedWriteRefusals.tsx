"use client";

import { useEffect } from "react";
import { onQueuedWriteRefused } from "@/web/data/live/refusedWrites";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { refusalReason } from "./saveFailure";
import { showToast } from "./toasts";

/**
 * Says so when a write that waited for the network is refused once it is sent
 * (its category merged away by the partner meanwhile, say): which entry, why,
 * and that it needs writing again; the waiting entry has left the lists.
 */
export default function QueuedWriteRefusals() {
  const { t } = useTextAccessor();
  useEffect(
    () =>
      onQueuedWriteRefused(({ name, error }) => {
        const reason = refusalReason(error, t);
        showToast(
          name === null
            ? t("대기 중이던 변경을 저장하지 못했어요. {reason}. 다시 고쳐 주세요.", { reason })
            : t("대기 중이던 '{name}' 기록을 저장하지 못했어요. {reason}. 다시 적어 주세요.", {
                name,
                reason,
              }),
          "error",
        );
      }),
    [t],
  );
  return null;
}
