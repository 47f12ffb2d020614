import type { Member } from "@/web/data/records";
import { deleteWordTyped, householdDays, memberLabel } from "./settingsView";

const t = (key: string, params: Record<string, string | number> = {}) =>
  key.replace(/\{(\w+)\}/g, (_, name: string) => String(params[name] ?? `{${name}}`));

describe("settings rules", () => {
  it.each([
    ["created today, late evening", "2026-03-14", new Date(2026, 2, 14, 23, 59), 1],
    ["created yesterday, just after midnight", "2026-03-13", new Date(2026, 2, 14, 0, 1), 2],
    ["across the spring clock change", "2026-03-01", new Date(2026, 3, 1, 9, 0), 32],
    ["created 'tomorrow' (clock skew)", "2026-03-15", new Date(2026, 2, 14, 12, 0), 1],
  ])("counts the household's days: %s", (_, createdAt, now, days) => {
    expect(householdDays(createdAt, now)).toBe(days);
  });

  const member = (extra: Partial<Member>): Member => ({
    id: "m",
    name: "도윤",
    isMe: false,
    joinedAt: "2026-04-07",
    ...extra,
  });
  it.each([
    [member({ isOwner: true }), "가계부를 만든 사람"],
    [member({ isOwner: false }), "4월 7일 참여"],
    [member({ joinedAt: "" }), ""],
  ])("labels a member", (who, label) => {
    expect(memberLabel(who, t)).toBe(label);
  });

  it.each([
    [" 탈퇴 ", "탈퇴", true],
    ["탈 퇴", "탈퇴", false],
    ["", "탈퇴", false],
    ["DELETE", "DELETE", true],
    ["delete", "DELETE", false],
  ])("accepts %j for the word %j: %s", (typed, word, ready) => {
    expect(deleteWordTyped(typed, word)).toBe(ready);
  });
});
