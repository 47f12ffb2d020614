"use client";

import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import type { QuickAddSheetProps } from "./AppShell";
import { Button } from "./Button";
import { EmptyState } from "./EmptyState";
import { Overlay } from "./Overlay";

/** Stands in for the quick-add sheet until that sheet exists: an honest notice, nothing recorded. */
export function QuickAddPlaceholder({ onClose }: QuickAddSheetProps) {
  const { t } = useTextAccessor();
  return (
    <Overlay mode="sheet" label={t("기록하기")} onClose={onClose}>
      <EmptyState
        title={t("아직 준비 중인 화면이에요")}
        hint={t("기록하기는 곧 이곳에서 열려요.")}
        action={
          <Button variant="secondary" height={48} onClick={onClose}>
            {t("닫기")}
          </Button>
        }
      />
    </Overlay>
  );
}
