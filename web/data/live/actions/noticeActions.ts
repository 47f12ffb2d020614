import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Notice, NotificationPrefKey, NotificationPrefs } from "../../records";
import type { WireAccountPayload } from "../../wire";
import {
  type CachedListChange,
  changeCachedList,
  undoCachedListChange,
  updateAccountPayload,
} from "./cachedData";
import { liveMutation, runLiveMutation } from "./liveMutation";
import { refresh } from "./refresh";
import { revertFields } from "./revertChange";

type NoticeActions = Pick<Actions, "markNotifRead" | "markAllNotifsRead" | "setNotifPref">;

/** The body of POST /notifications/read: the notices named, or all of them. */
type ReadBody = { ids: string[] } | { all: true };

/** Marks the chosen notices read at once, tells the backend, and refetches in every case. */
function markReadMutation(name: string) {
  return liveMutation<ReadBody, void, CachedListChange<Notice>>(name, {
    async onMutate(body, { client }) {
      await client.cancelQueries({ queryKey: queryKeys.notifications });
      const isChosen = (notice: Notice) => !("ids" in body) || body.ids.includes(notice.id);
      return changeCachedList<Notice>(client, queryKeys.notifications, (list) =>
        list.map((notice) => (isChosen(notice) ? { ...notice, read: true } : notice)),
      );
    },
    async mutationFn(body) {
      await api.post("/notifications/read", body);
    },
    onError(_error, _body, change, { client }) {
      if (change) undoCachedListChange(client, queryKeys.notifications, change);
    },
    onSettled(_data, _error, _body, _change, { client }) {
      void refresh(client, [queryKeys.notifications]);
    },
  });
}

const markNotifReadMutation = markReadMutation("markNotifRead");
const markAllNotifsReadMutation = markReadMutation("markAllNotifsRead");

/** The account payload's switches just before and just after one flip. */
interface PrefsChange {
  before: NotificationPrefs | undefined;
  after: NotificationPrefs | undefined;
}

/**
 * Flips one switch at once. A refusal puts back that switch only (the account
 * payload may have taken a new household or other switches meanwhile) and
 * refetches the account, which holds the backend's switches.
 */
const setNotifPrefMutation = liveMutation<
  { key: NotificationPrefKey; on: boolean },
  NotificationPrefs,
  PrefsChange
>("setNotifPref", {
  async onMutate({ key, on }, { client }) {
    await client.cancelQueries({ queryKey: queryKeys.me });
    const prefsNow = () => client.getQueryData<WireAccountPayload>(queryKeys.me)?.notificationPrefs;
    const before = prefsNow();
    updateAccountPayload(client, (payload) => ({
      ...payload,
      notificationPrefs: { ...payload.notificationPrefs, [key]: on },
    }));
    return { before, after: prefsNow() };
  },
  mutationFn: ({ key, on }) =>
    api.patch<NotificationPrefs>("/me/notification-prefs", { [key]: on }),
  onSuccess(prefs, _variables, _change, { client }) {
    updateAccountPayload(client, (payload) => ({ ...payload, notificationPrefs: prefs }));
  },
  onError(_error, _variables, change, { client }) {
    updateAccountPayload(client, (payload) => {
      if (!change?.before || !change.after) return payload;
      const prefs = revertFields(payload.notificationPrefs, change.before, change.after);
      return prefs === payload.notificationPrefs
        ? payload
        : { ...payload, notificationPrefs: prefs };
    });
    void refresh(client, [queryKeys.me]);
  },
});

export const noticeMutations = [
  markNotifReadMutation,
  markAllNotifsReadMutation,
  setNotifPrefMutation,
];

export function createNoticeActions(client: QueryClient): NoticeActions {
  async function markNotifRead(id: string): Promise<void> {
    await runLiveMutation(client, markNotifReadMutation, { ids: [id] });
  }

  async function markAllNotifsRead(): Promise<void> {
    await runLiveMutation(client, markAllNotifsReadMutation, { all: true });
  }

  async function setNotifPref(key: NotificationPrefKey, on: boolean): Promise<void> {
    await runLiveMutation(client, setNotifPrefMutation, { key, on });
  }

  return { markNotifRead, markAllNotifsRead, setNotifPref };
}
