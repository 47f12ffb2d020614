import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Notice, NotificationPrefKey, NotificationPrefs } from "../../records";
import type { WireAccountPayload } from "../../wire";
import { changeCachedList, updateAccountPayload } from "./cachedData";
import { refresh } from "./refresh";
import { revertFields } from "./revertChange";

type NoticeActions = Pick<Actions, "markNotifRead" | "markAllNotifsRead" | "setNotifPref">;

export function createNoticeActions(client: QueryClient): NoticeActions {
  /** Marks the chosen notices read at once, tells the backend, and refetches in every case. */
  async function markRead(isChosen: (notice: Notice) => boolean, body: object): Promise<void> {
    await client.cancelQueries({ queryKey: queryKeys.notifications });
    const rollback = changeCachedList<Notice>(client, queryKeys.notifications, (list) =>
      list.map((notice) => (isChosen(notice) ? { ...notice, read: true } : notice)),
    );
    try {
      await api.post("/notifications/read", body);
    } catch (error) {
      rollback();
      throw error;
    } finally {
      void refresh(client, [queryKeys.notifications]);
    }
  }

  async function markNotifRead(id: string): Promise<void> {
    await markRead((notice) => notice.id === id, { ids: [id] });
  }

  async function markAllNotifsRead(): Promise<void> {
    await markRead(() => true, { all: true });
  }

  /**
   * Flips one switch at once. A refusal puts back that switch only (the account
   * payload may have taken a new household or other switches meanwhile) and
   * refetches the account, which holds the backend's switches.
   */
  async function setNotifPref(key: NotificationPrefKey, on: boolean): Promise<void> {
    await client.cancelQueries({ queryKey: queryKeys.me });
    const prefsNow = () => client.getQueryData<WireAccountPayload>(queryKeys.me)?.notificationPrefs;
    const before = prefsNow();
    updateAccountPayload(client, (payload) => ({
      ...payload,
      notificationPrefs: { ...payload.notificationPrefs, [key]: on },
    }));
    const after = prefsNow();
    try {
      const prefs = await api.patch<NotificationPrefs>("/me/notification-prefs", { [key]: on });
      updateAccountPayload(client, (payload) => ({ ...payload, notificationPrefs: prefs }));
    } catch (error) {
      updateAccountPayload(client, (payload) => {
        if (!before || !after) return payload;
        const prefs = revertFields(payload.notificationPrefs, before, after);
        return prefs === payload.notificationPrefs
          ? payload
          : { ...payload, notificationPrefs: prefs };
      });
      void refresh(client, [queryKeys.me]);
      throw error;
    }
  }

  return { markNotifRead, markAllNotifsRead, setNotifPref };
}
