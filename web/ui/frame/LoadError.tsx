"use client";

import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { Button } from "./Button";
import { EmptyState } from "./EmptyState";

/** The failed-load block: an alert with a retry button. */
export function LoadError({ retry }: { retry: () => void }) {
  const { t } = useTextAccessor();
  return (
    <EmptyState
      alert
      title={t("불러오지 못했어요")}
      action={
        <Button variant="outline" height={44} onClick={() => retry()}>
          {t("다시 하기")}
        </Button>
      }
    />
  );
}
