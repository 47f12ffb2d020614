import { isIconName } from "../../icons/isIconName";
import { dayKeyOf, dayOfMonth, monthOfDay } from "../../ledger/calendar";
import { isUnsorted, monthTotals, sumAmounts } from "../../ledger/entryTotals";
import { nextFixedDue, remainingFixedCosts } from "../../ledger/fixedCosts";
import { describeInZones } from "../../test/timeZones";
import type { Entry } from "../records";
import { unsortedEntries } from "./demoQueries";
import { koreanSample } from "./sampleHousehold";
import { ME_ID, PARTNER_ID } from "./sampleMembers";

const sample = koreanSample();
const inMonth = (month: string) => sample.entries.filter((e) => monthOfDay(e.date) === month);
const november = inMonth("2026-11");
const october = inMonth("2026-10");
const incomesOf = (entries: Entry[]) =>
  entries.filter((e) => e.kind === "income").map((e) => [e.who, e.amount, dayOfMonth(e.date)]);

describe("the sample's entries", () => {
  it("are 46, ids e-1 to e-46, newest first, all in October or November 2026", () => {
    expect(sample.entries.map((e) => e.id)).toEqual(
      Array.from({ length: 46 }, (_, i) => `e-${i + 1}`),
    );
    expect(november.length + october.length).toBe(46);
    for (let i = 1; i < sample.entries.length; i++) {
      const [newer, older] = [sample.entries[i - 1] as Entry, sample.entries[i] as Entry];
      expect(newer.date >= older.date).toBe(true);
      if (newer.date === older.date && newer.time && older.time) {
        expect(newer.time >= older.time).toBe(true);
      }
    }
  });

  it("make November's figures: 35 expenses of 1,157,700, 5 unsorted, two incomes, one saving", () => {
    expect(november).toHaveLength(38);
    expect(november.every((e) => dayOfMonth(e.date) >= 1 && dayOfMonth(e.date) <= 14)).toBe(true);
    expect(monthTotals(november)).toEqual({
      spent: 1_157_700,
      spentCount: 35,
      income: 4_200_000,
      incomeCount: 2,
      saving: 500_000,
      unsorted: 5,
    });
    expect(incomesOf(november)).toEqual([
      ["me", 3_200_000, 13],
      ["partner", 1_000_000, 13],
    ]);
    const saving = november.find((e) => e.kind === "saving");
    expect(saving?.date).toBe("2026-11-01");
  });

  it("make October's figures: 5 expenses of 1,175,900, the two incomes, a saving of 450,000", () => {
    expect(october).toHaveLength(8);
    expect(monthTotals(october)).toMatchObject({
      spent: 1_175_900,
      spentCount: 5,
      income: 4_200_000,
      incomeCount: 2,
      saving: 450_000,
    });
    expect(incomesOf(october).map(([who, amount]) => [who, amount])).toEqual([
      ["me", 3_200_000],
      ["partner", 1_000_000],
    ]);
  });

  it("list the unsorted November expenses on the 13th, 12th, 9th, 8th and 6th with 4 suggestions each", () => {
    const categories = new Map(sample.categories.map((c) => [c.id, c]));
    const unsorted = unsortedEntries(sample.entries);
    expect(unsorted.map((e) => e.date)).toEqual(
      ["13", "12", "09", "08", "06"].map((d) => `2026-11-${d}`),
    );
    for (const entry of unsorted) {
      const suggested = entry.suggestedCategoryIds ?? [];
      expect(new Set(suggested).size).toBe(4);
      expect(suggested.every((id) => categories.get(id)?.kind === "expense")).toBe(true);
    }
    expect(sample.entries.filter((e) => e.suggestedCategoryIds)).toHaveLength(5);
  });

  it("come from the fixed costs three times in November and twice in October, matching them", () => {
    const fixedById = new Map(sample.fixed.map((f) => [f.id, f]));
    const produced = (entries: Entry[]) => entries.filter((e) => e.fixedId !== null);
    expect(produced(november)).toHaveLength(3);
    expect(produced(october)).toHaveLength(2);
    for (const entry of [...produced(november), ...produced(october)]) {
      const cost = fixedById.get(entry.fixedId ?? "");
      expect(entry.kind).toBe("expense");
      expect(cost).toMatchObject({
        amount: entry.amount,
        who: entry.who,
        categoryId: entry.categoryId,
        day: dayOfMonth(entry.date),
      });
    }
  });

  it("are 18 shared, 15 mine and 13 the partner's, each typed in by a member", () => {
    const count = (who: string) => sample.entries.filter((e) => e.who === who).length;
    expect([count("both"), count("me"), count("partner")]).toEqual([18, 15, 13]);
    for (const entry of sample.entries) {
      expect([ME_ID, PARTNER_ID]).toContain(entry.recordedBy);
      if (entry.who === "me") expect(entry.recordedBy).toBe(ME_ID);
      if (entry.who === "partner") expect(entry.recordedBy).toBe(PARTNER_ID);
    }
  });

  it("carry a time of day only on the 14th, where all three do", () => {
    const timed = sample.entries.filter((e) => e.time !== null);
    expect(timed.map((e) => e.date)).toEqual(Array(3).fill("2026-11-14"));
    expect(sample.entries.filter((e) => e.date === "2026-11-14")).toHaveLength(3);
    expect(timed.every((e) => /^\d\d:\d\d$/.test(e.time ?? "") && (e.time ?? "") < "19:30")).toBe(
      true,
    );
  });

  it("name existing categories of their own kind; unsorted ones are expenses", () => {
    const kindOf = new Map(sample.categories.map((c) => [c.id, c.kind]));
    for (const entry of sample.entries) {
      if (entry.categoryId === null) expect(isUnsorted(entry)).toBe(true);
      else expect(kindOf.get(entry.categoryId)).toBe(entry.kind);
      expect(entry.name).not.toBe("");
      expect(entry.original).toBeNull();
    }
  });

  it("are fresh copies, so one demo's changes do not leak into another", () => {
    const first = koreanSample();
    (first.entries[0] as Entry).amount = 1;
    expect(koreanSample().entries[0]?.amount).not.toBe(1);
  });
});

describe("the sample's household and settings", () => {
  it("has two members, me first as creator, and an eight-character invite code", () => {
    const { household } = sample;
    expect(household.inviteCode).toMatch(/^[A-Z0-9]{8}$/);
    expect(household.members.map((m) => [m.id, m.isMe, m.isOwner, m.joinedAt])).toEqual([
      [ME_ID, true, true, "2026-04-05"],
      [PARTNER_ID, false, false, "2026-04-07"],
    ]);
    expect(household.members.every((m) => m.name.length > 0)).toBe(true);
  });

  it("has categories whose icons exist and whose orders count within each kind", () => {
    for (const kind of ["expense", "income", "saving"] as const) {
      const orders = sample.categories.filter((c) => c.kind === kind).map((c) => c.order);
      expect(orders).toEqual(orders.map((_, i) => i));
    }
    expect(sample.categories.every((c) => isIconName(c.icon))).toBe(true);
  });

  it("has fixed costs of which only the two on the 25th are still due this month", () => {
    const today = "2026-11-14";
    expect(remainingFixedCosts(sample.fixed, today)).toBe(1_080_000);
    expect(nextFixedDue(sample.fixed)).toMatchObject({ day: 25, count: 5, paidCount: 3 });
    for (const cost of sample.fixed) {
      expect(cost.frequency).toBe("monthly");
      expect(dayOfMonth(cost.nextDate)).toBe(cost.day);
      expect(monthOfDay(cost.nextDate)).toBe(cost.paid ? "2026-12" : "2026-11");
    }
  });

  it("has briefings whose emphasised totals agree with the entries", () => {
    const [current, firstWeek, octoberReview] = sample.briefings;
    const won = (amount: number) => `${amount.toLocaleString("en-US")}원`;
    const spentBetween = (from: string, to: string) =>
      sumAmounts(
        sample.entries.filter((e) => e.kind === "expense" && e.date >= from && e.date <= to),
      );
    const firstStrong = (index: number) =>
      sample.briefings[index]?.paragraphs[0]?.parts.find((part) => part.strong)?.text;
    expect(firstStrong(0)).toBe(won(spentBetween("2026-11-08", "2026-11-14")));
    expect(firstStrong(1)).toBe(won(spentBetween("2026-11-01", "2026-11-07")));
    expect(firstStrong(2)).toBe(won(monthTotals(october).spent));
    expect(current?.paragraphs).toHaveLength(3);
    expect(current?.paragraphs.every((p) => p.evidence && p.parts.some((r) => r.strong))).toBe(
      true,
    );
    expect(current?.actions.map((a) => [a.kind, a.payload])).toEqual([
      ["setCategoryBudget", { categoryId: "c-cafe", amount: 150_000 }],
      ["openFixed", undefined],
    ]);
    expect([firstWeek?.kind, octoberReview?.kind]).toEqual(["week", "month"]);
    for (const briefing of sample.briefings.slice(1)) {
      expect(briefing.paragraphs).toHaveLength(1);
      expect(briefing.paragraphs[0]?.parts.map((p) => p.text)).toEqual([
        "둘이 쓴 돈은 ",
        expect.any(String),
        "이에요.",
      ]);
      expect(briefing.paragraphs[0]?.evidence).toEqual({ label: "내역", href: "/app/ledger" });
    }
    expect(sample.briefings.every((b) => b.helpful === null)).toBe(true);
  });
});

describeInZones("the sample's notices", () => {
  it("are of five kinds between 1 and 14 November, the first three unread, each with a route", () => {
    const { notifs } = koreanSample();
    expect(notifs.map((n) => n.kind)).toEqual(["partner", "sort", "fixed", "budget", "join"]);
    expect(notifs.map((n) => n.read)).toEqual([false, false, false, true, true]);
    for (const notice of notifs) {
      const day = dayKeyOf(new Date(notice.at));
      expect(day >= "2026-11-01" && day <= "2026-11-14").toBe(true);
      expect(notice.target).toMatch(/^\/app\//);
    }
  });
});
