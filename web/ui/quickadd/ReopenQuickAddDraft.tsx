"use client";

import { useEffect } from "react";
import { useAuthContext } from "@/web/data/auth/authState";
import { setUiFlags } from "@/web/ui/frame/uiFlags";
import { takeQuickAddDraft } from "./quickAddDraft";

/**
 * Mounted inside the guard: once the person is back, quick add opens again
 * with what they had typed when their session ended. Renders nothing, and
 * keeps the sheet's own code out of the first load.
 */
export function ReopenQuickAddDraft() {
  const userId = useAuthContext().user?.id;
  useEffect(() => {
    if (!userId) return;
    const draft = takeQuickAddDraft(userId);
    if (!draft) return;
    setUiFlags({
      quickAddRequest: { ...(draft.editId ? { editId: draft.editId } : {}), draft: draft.values },
    });
  }, [userId]);
  return null;
}
