"use client";

import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { Button } from "./Button";
import { EmptyState } from "./EmptyState";

/** The error pages' block: "문제가 생겼어요" with a hint and "다시 하기". */
export function ErrorBlock({ retry }: { retry: () => void }) {
  const { t } = useTextAccessor();
  return (
    <EmptyState
      alert
      title={t("문제가 생겼어요")}
      hint={t("잠시 후 다시 시도해 주세요.")}
      action={
        <Button variant="outline" height={44} onClick={retry}>
          {t("다시 하기")}
        </Button>
      }
    />
  );
}
