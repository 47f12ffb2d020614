"use client";

import type { NotificationPrefKey } from "@/web/data/records";
import { useActions, useHousehold } from "@/web/data/source";
import { useToast } from "@/web/ui/frame/toasts";
import { copyText, shareText } from "@/web/ui/onboarding/copyShare";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";

/** The settings screen's changes; each reports its own failure with a toast. */
export function useSettingsActions() {
  const { t } = useTextAccessor();
  const actions = useActions();
  const showToast = useToast();
  const household = useHousehold().data;
  const saveFailed = () => showToast(t("저장하지 못했어요"), "error");

  async function copyCode(): Promise<void> {
    if (household) await copyText(household.inviteCode, showToast, t);
  }

  async function invite(): Promise<void> {
    if (!household) return;
    const code = household.inviteCode;
    await shareText(code, t("콩지 가계부 초대 코드: {code}", { code }), showToast, t);
  }

  /** True when the name is saved or nothing needed saving (blank or unchanged). */
  async function rename(name: string): Promise<boolean> {
    const next = name.trim();
    if (!household || next === "" || next === household.name) return true;
    try {
      await actions.updateHousehold({ name: next });
      return true;
    } catch {
      saveFailed();
      return false;
    }
  }

  /** The signed-in person's display name, as `rename` does for the household's. */
  async function renameMe(name: string): Promise<boolean> {
    const next = name.trim();
    const mine = household?.members.find((member) => member.isMe);
    if (!mine || next === "" || next === mine.name) return true;
    try {
      await actions.setMyName(next);
      return true;
    } catch {
      saveFailed();
      return false;
    }
  }

  async function setCurrency(code: string): Promise<void> {
    if (!household || code === household.currency) return;
    try {
      await actions.updateHousehold({ currency: code });
    } catch {
      saveFailed();
    }
  }

  async function setPref(key: NotificationPrefKey, on: boolean): Promise<void> {
    try {
      await actions.setNotifPref(key, on);
    } catch {
      saveFailed();
    }
  }

  /** Rethrows, so the confirmation stays open after a failure. */
  async function signOut(): Promise<void> {
    try {
      await actions.signOut();
    } catch (error) {
      showToast(t("로그아웃하지 못했어요"), "error");
      throw error;
    }
  }

  return {
    copyCode,
    invite,
    rename,
    renameMe,
    setCurrency,
    setPref,
    signOut,
    deleteAccount: actions.deleteAccount,
  };
}

export type SettingsActions = ReturnType<typeof useSettingsActions>;
