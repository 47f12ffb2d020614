import type { Briefing, BriefingAction, BriefingActionKind } from "@/web/data/records";

/** The briefing shown: the selected one while it is still in the list, else the first. */
export function currentBriefing(
  list: readonly Briefing[],
  selectedId: string | null,
): Briefing | undefined {
  return list.find((briefing) => briefing.id === selectedId) ?? list[0];
}

/** The text key of the written line by the local hour it was written at. */
export function writtenLineKey(hour: number): string {
  if (hour < 12) return "{date} 아침에 썼어요";
  if (hour < 18) return "{date} 낮에 썼어요";
  return "{date} 저녁에 썼어요";
}

/**
 * "11월 14일 토요일 아침에 썼어요": the local date in the interface's locale
 * (long month, day, long weekday) and the part of the day. Empty when the
 * stamp cannot be read.
 */
export function writtenLine(
  writtenAt: string,
  tag: "ko-KR" | "en-US",
  t: (key: string, params?: Record<string, string | number>) => string,
): string {
  const time = new Date(writtenAt);
  if (Number.isNaN(time.getTime())) return "";
  const date = new Intl.DateTimeFormat(tag, {
    month: "long",
    day: "numeric",
    weekday: "long",
  }).format(time);
  return t(writtenLineKey(time.getHours()), { date });
}

const ACTION_ROUTES: Partial<Record<BriefingActionKind, string>> = {
  openFixed: "/app/settings/fixed",
  openLedger: "/app/ledger",
  openSort: "/app/ledger/sort",
  openReport: "/app/reports",
};

/** What pressing an action does. */
export type ActionPlan =
  | { type: "none" }
  | { type: "route"; href: string }
  | { type: "budget"; categoryId: string; amount: number };

/**
 * The step an action's press takes: nothing while it is done or another
 * action is being carried out, a screen for the navigation kinds, a category
 * budget when the payload names a category and an amount (0 is an amount).
 */
export function planAction(action: BriefingAction, busyId: string | null): ActionPlan {
  if (action.done || busyId !== null) return { type: "none" };
  const href = Object.hasOwn(ACTION_ROUTES, action.kind) ? ACTION_ROUTES[action.kind] : undefined;
  if (href) return { type: "route", href };
  if (action.kind !== "setCategoryBudget") return { type: "none" };
  const categoryId = action.payload?.categoryId;
  const amount = action.payload?.amount;
  if (typeof categoryId !== "string" || categoryId === "") return { type: "none" };
  if (typeof amount !== "number" || !Number.isFinite(amount) || amount < 0) return { type: "none" };
  return { type: "budget", categoryId, amount };
}
