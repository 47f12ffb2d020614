"use client";

import { ConfirmDialog } from "@/web/ui/frame/ConfirmDialog";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import type { SettingsActions } from "./useSettingsActions";

/** "로그아웃할까요?": a failed sign-out says so and keeps the question open. */
export function SignOutDialog({
  actions,
  onClose,
}: {
  actions: SettingsActions;
  onClose: () => void;
}) {
  const { t } = useTextAccessor();
  return (
    <ConfirmDialog
      title={t("로그아웃할까요?")}
      confirmLabel={t("로그아웃")}
      onConfirm={actions.signOut}
      onClose={onClose}
    />
  );
}
