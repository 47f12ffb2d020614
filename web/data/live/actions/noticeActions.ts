import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Notice, NotificationPrefKey, NotificationPrefs } from "../../records";
import { snapshotKey, updateAccountPayload, updateCachedList } from "./cachedData";
import { refresh } from "./refresh";

type NoticeActions = Pick<Actions, "markNotifRead" | "markAllNotifsRead" | "setNotifPref">;

export function createNoticeActions(client: QueryClient): NoticeActions {
  /** Marks the chosen notices read at once, tells the backend, and refetches in every case. */
  async function markRead(isChosen: (notice: Notice) => boolean, body: object): Promise<void> {
    await client.cancelQueries({ queryKey: queryKeys.notifications });
    const rollback = snapshotKey(client, queryKeys.notifications);
    updateCachedList<Notice>(client, queryKeys.notifications, (list) =>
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

  async function setNotifPref(key: NotificationPrefKey, on: boolean): Promise<void> {
    await client.cancelQueries({ queryKey: queryKeys.me });
    const rollback = snapshotKey(client, queryKeys.me);
    updateAccountPayload(client, (payload) => ({
      ...payload,
      notificationPrefs: { ...payload.notificationPrefs, [key]: on },
    }));
    try {
      const prefs = await api.patch<NotificationPrefs>("/me/notification-prefs", { [key]: on });
      updateAccountPayload(client, (payload) => ({ ...payload, notificationPrefs: prefs }));
    } catch (error) {
      rollback();
      throw error;
    }
  }

  return { markNotifRead, markAllNotifsRead, setNotifPref };
}
