"use client";

import { useEffect } from "react";
import { useAuthContext } from "@/web/data/auth/authState";
import { QUICK_ADD_DRAFT_KEY } from "./quickAddDraftKey";
import { setUiFlags } from "./uiFlags";

function draftWaits(): boolean {
  try {
    return sessionStorage.getItem(QUICK_ADD_DRAFT_KEY) !== null;
  } catch {
    return false;
  }
}

/**
 * Mounted inside the guard: once the person is back, quick add opens again
 * with what they had typed when their session ended. Renders nothing; the
 * code that reads a draft loads only when one waits.
 */
export function ReopenQuickAddDraft() {
  const userId = useAuthContext().user?.id;
  useEffect(() => {
    if (!userId || !draftWaits()) return;
    let active = true;
    void import("./quickAddDraft").then(({ takeQuickAddDraft }) => {
      if (!active) return;
      const draft = takeQuickAddDraft(userId);
      if (!draft) return;
      setUiFlags({
        quickAddRequest: { ...(draft.editId ? { editId: draft.editId } : {}), draft: draft.values },
      });
    });
    return () => {
      active = false;
    };
  }, [userId]);
  return null;
}
