"use client";

import { useState } from "react";
import { useActions } from "@/web/data/source";
import { Button } from "@/web/ui/frame/Button";
import { ConfirmDialog } from "@/web/ui/frame/ConfirmDialog";
import { useToast } from "@/web/ui/frame/toasts";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";

/**
 * Sign-out, available before the rest of the settings screen is built: it asks
 * first, and on failure says so and keeps the question open.
 */
export function SignOutRow() {
  const { t } = useTextAccessor();
  const { signOut } = useActions();
  const showToast = useToast();
  const [asking, setAsking] = useState(false);

  async function confirm() {
    try {
      await signOut();
    } catch (error) {
      showToast(t("로그아웃하지 못했어요"), "error");
      throw error;
    }
  }

  return (
    <>
      <Button variant="outline" height={50} block onClick={() => setAsking(true)}>
        {t("로그아웃")}
      </Button>
      {asking && (
        <ConfirmDialog
          title={t("로그아웃할까요?")}
          confirmLabel={t("로그아웃")}
          onConfirm={confirm}
          onClose={() => setAsking(false)}
        />
      )}
    </>
  );
}
