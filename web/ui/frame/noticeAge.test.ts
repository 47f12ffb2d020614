import { fillPlaceholders } from "@/web/ui/text/fillPlaceholders";
import { noticeAge, noticeDestination } from "./noticeAge";

const t = (key: string, params?: Record<string, string | number>) =>
  params ? fillPlaceholders(key, params) : key;

describe("notice age", () => {
  const now = new Date(2026, 4, 20, 18, 30, 0);
  const minutesAgo = (minutes: number) => new Date(now.getTime() - minutes * 60_000).toISOString();

  it.each([
    [0, "방금"],
    [9, "방금"],
    [10, "10분 전"],
    [59, "59분 전"],
    [60, "1시간 전"],
    [359, "5시간 전"],
    [360, "오늘"],
    [18 * 60 + 29, "오늘"],
    [18 * 60 + 31, "5월 19일"],
    [24 * 60, "5월 19일"],
  ])("%i minutes old reads %s", (minutes, text) => {
    expect(noticeAge(minutesAgo(minutes), now, t)).toBe(text);
  });

  it("names month and day across a month boundary", () => {
    const early = new Date(2026, 5, 1, 9, 0, 0);
    expect(noticeAge(new Date(2026, 4, 31, 9, 0, 0).toISOString(), early, t)).toBe("5월 31일");
  });

  it("goes to the notice's target, else its kind's default, and nowhere for system notices", () => {
    expect(noticeDestination({ kind: "sort", target: null })).toBe("/app/ledger/sort");
    expect(noticeDestination({ kind: "sort", target: "/app/reports?m=2026-05" })).toBe(
      "/app/reports?m=2026-05",
    );
    expect(noticeDestination({ kind: "fixed", target: null })).toBe("/app/settings/fixed");
    expect(noticeDestination({ kind: "system", target: null })).toBeNull();
    expect(noticeDestination({ kind: "unknown", target: null })).toBeNull();
  });
});
