import type { NoticeKind } from "@/web/data/records";

type Translate = (key: string, params?: Record<string, string | number>) => string;

function sameLocalDate(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}

/** True when the notice's time falls on the local date of `now`. */
export function isToday(at: string, now: Date): boolean {
  const time = new Date(at);
  return !Number.isNaN(time.getTime()) && sameLocalDate(time, now);
}

/**
 * How old a notice reads: "방금" under 10 minutes, minutes under an hour, hours
 * under six, then "오늘" for today's date or the month and day.
 */
export function noticeAge(at: string, now: Date, t: Translate): string {
  const time = new Date(at);
  if (Number.isNaN(time.getTime())) return "";
  const minutes = Math.floor((now.getTime() - time.getTime()) / 60_000);
  if (minutes < 10) return t("방금");
  if (minutes < 60) return t("{n}분 전", { n: minutes });
  if (minutes < 360) return t("{n}시간 전", { n: Math.floor(minutes / 60) });
  if (sameLocalDate(time, now)) return t("오늘");
  return t("{m}월 {d}일", { m: time.getMonth() + 1, d: time.getDate() });
}

const KIND_ICONS: Record<NoticeKind, string> = {
  partner: "pen",
  sort: "list",
  fixed: "repeat",
  budget: "gauge",
  join: "user",
  briefing: "sparkle",
  system: "bell",
};

export function noticeIcon(kind: string): string {
  return Object.hasOwn(KIND_ICONS, kind) ? KIND_ICONS[kind as NoticeKind] : "bell";
}

const KIND_TARGETS: Partial<Record<NoticeKind, string>> = {
  partner: "/app/ledger",
  sort: "/app/ledger/sort",
  fixed: "/app/settings/fixed",
  budget: "/app/reports",
  join: "/app/settings",
  briefing: "/app/briefing",
};

/** Where picking a notice goes: its own target, else its kind's default, else nowhere. */
export function noticeDestination(notice: { kind: string; target: string | null }): string | null {
  if (notice.target) return notice.target;
  return Object.hasOwn(KIND_TARGETS, notice.kind)
    ? (KIND_TARGETS[notice.kind as NoticeKind] ?? null)
    : null;
}

/** The path part of a destination, before any "?" or "#". */
export function pathOf(destination: string): string {
  return destination.split(/[?#]/, 1)[0] ?? destination;
}
