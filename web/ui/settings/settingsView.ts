import type { DayKey, Member } from "@/web/data/records";
import { dayKeyOf, noonOf } from "@/web/data/source";

type Translate = (key: string, params?: Record<string, string | number>) => string;

const DAY_MS = 86_400_000;

/**
 * How many calendar days the household has existed, its creation day being day 1.
 * Both days are taken at local noon, so a daylight-saving change cannot tip the count.
 */
export function householdDays(createdAt: DayKey, now: Date): number {
  const whole = Math.round(
    (noonOf(dayKeyOf(now)).getTime() - noonOf(createdAt).getTime()) / DAY_MS,
  );
  return Math.max(1, whole + 1);
}

/** "가계부를 만든 사람" for the creator, "{date} 참여" when the joining day is known, else nothing. */
export function memberLabel(member: Member, t: Translate): string {
  if (member.isOwner) return t("가계부를 만든 사람");
  if (!member.joinedAt) return "";
  return t("{date} 참여", { date: monthDayText(member.joinedAt, t) });
}

/** "{m}월 {d}일" of a day, in the interface language. */
export function monthDayText(day: DayKey, t: Translate): string {
  return t("{m}월 {d}일", { m: Number(day.slice(5, 7)), d: Number(day.slice(8, 10)) });
}

/** The delete form is ready when the typed text, trimmed, is exactly the confirmation word. */
export function deleteWordTyped(typed: string, word: string): boolean {
  return typed.trim() === word;
}

/** The household's two people: the signed-in member, and the first other one. */
export function householdPeople(members: readonly Member[]): {
  me: Member | null;
  partner: Member | null;
} {
  return {
    me: members.find((member) => member.isMe) ?? null,
    partner: members.find((member) => !member.isMe) ?? null,
  };
}
