import { monthOfDay } from "../../ledger/calendar";
import { monthTotals } from "../../ledger/entryTotals";
import type { DemoData } from "./demoData";
import { englishSample } from "./englishSample";
import { koreanSample } from "./sampleHousehold";
import { NO_SWITCHES, readSwitches, sampleFor } from "./switches";

const korean = koreanSample();
const HANGUL = /[\u3131-\uD7A3]/;

describe("readSwitches", () => {
  it.each([
    ["", NO_SWITCHES],
    ["?fxcur=USD", { currency: "USD", english: false, forced: null }],
    ["?fxdemo=sg&fx=empty", { currency: null, english: true, forced: "empty" }],
    ["?fx=loading&fxcur=JPY&other=1", { currency: "JPY", english: false, forced: "loading" }],
    ["?fx=error&fxcur=SGD", { currency: "SGD", english: false, forced: "error" }],
    ["?fxcur=EUR&fxdemo=kr&fx=slow", NO_SWITCHES],
    ["?fxcur=usd&fxdemo=SG&fx=Error", NO_SWITCHES],
  ])("reads %j", (search, expected) => {
    expect(readSwitches(search)).toEqual(expected);
  });
});

describe("fxcur", () => {
  it.each([
    ["USD", 1000],
    ["SGD", 1000],
    ["JPY", 10],
  ] as const)("re-expresses the sample in %s by dividing by %i", (currency, divisor) => {
    const data = sampleFor({ ...NO_SWITCHES, currency });
    expect(data.household).toMatchObject({
      currency,
      monthlyBudget: 2_000_000 / divisor,
      savingGoal: 600_000 / divisor,
    });
    expect(data.entries.map((e) => e.amount)).toEqual(
      korean.entries.map((e) => e.amount / divisor),
    );
    expect(data.fixed.map((f) => f.amount)).toEqual(korean.fixed.map((f) => f.amount / divisor));
    expect(data.categories.map((c) => c.budget)).toEqual(
      korean.categories.map((c) => (c.budget === null ? null : c.budget / divisor)),
    );
    expect(data.categories.filter((c) => c.budget === null)).toHaveLength(5);
    // Everything else, presets included, is left as it was.
    expect(data.presets).toEqual(korean.presets);
    expect(data.entries.map((e) => e.name)).toEqual(korean.entries.map((e) => e.name));
  });

  it("keeps November's spending in proportion", () => {
    const dollars = sampleFor({ ...NO_SWITCHES, currency: "USD" });
    const spent = monthTotals(
      dollars.entries.filter((e) => monthOfDay(e.date) === "2026-11"),
    ).spent;
    expect(spent).toBeCloseTo(1157.7, 6);
  });
});

describe("fxdemo=sg", () => {
  const english = sampleFor({ ...NO_SWITCHES, english: true });

  it("sets the household and renames members and categories", () => {
    expect(english.household).toMatchObject({
      name: "Our home",
      currency: "SGD",
      monthlyBudget: 4200,
      savingGoal: 1000,
      inviteCode: korean.household.inviteCode,
    });
    expect(english.household.members.map((m) => m.name)).toEqual(["Seoyeon", "Doyun"]);
    expect(english.categories.map((c) => c.name)).toEqual([
      "Food",
      "Cafe",
      "Living",
      "Transport",
      "Shopping",
      "Subscriptions",
      "Dates",
      "Other",
      "Salary",
      "Savings",
    ]);
    expect(english.categories.map((c) => c.budget)).toEqual(
      korean.categories.map((c) => (c.budget === null ? null : Math.round(c.budget / 1000))),
    );
  });

  it("leaves no Korean in any name, memo or notice", () => {
    const texts = [
      ...english.entries.flatMap((e) => [e.name, e.memo]),
      ...english.fixed.map((f) => f.name),
      ...english.presets.map((p) => p.name),
      ...english.notifs.flatMap((n) => [n.title, n.sub]),
    ];
    expect(texts.filter((text) => HANGUL.test(text))).toEqual([]);
    expect(english.notifs.map((n) => n.kind)).toEqual(["partner", "sort", "fixed", "budget"]);
  });

  it("writes the briefings in English, their figures from the English records", () => {
    const runs = english.briefings.flatMap((b) => [
      b.label,
      ...b.paragraphs.flatMap((p) => [...p.parts.map((r) => r.text), p.evidence?.label ?? ""]),
      ...b.actions.flatMap((a) => [a.text, a.cta]),
    ]);
    expect(runs.filter((text) => HANGUL.test(text))).toEqual([]);
    expect(english.briefings.map((b) => b.id)).toEqual(korean.briefings.map((b) => b.id));
    const spent = (from: string, to: string) =>
      english.entries
        .filter((e) => e.kind === "expense" && e.date >= from && e.date <= to)
        .reduce((sum, e) => sum + e.amount, 0);
    const dollars = (n: number) => `S$${n.toFixed(2).replace(/\B(?=(\d{3})+(?!\d))/g, ",")}`;
    const firstStrong = (index: number) =>
      english.briefings[index]?.paragraphs[0]?.parts.find((part) => part.strong)?.text;
    expect(firstStrong(0)).toBe(dollars(spent("2026-11-08", "2026-11-14")));
    expect(firstStrong(2)).toBe(dollars(spent("2026-10-01", "2026-10-31")));
    // The suggested cafe budget is in the household's dollars, not in won.
    expect(english.briefings[0]?.actions[0]?.payload).toEqual({
      categoryId: "c-cafe",
      amount: 150,
    });
  });

  it("sets the named amounts and converts every other one to cents", () => {
    const setAmounts: Record<string, number> = {
      Rent: 2400,
      Utilities: 168.4,
      Savings: 800,
      Insurance: 195.2,
    };
    const check = (
      records: { name: string; amount: number; who: string }[],
      originals: { amount: number }[],
    ) =>
      records.forEach((record, i) => {
        const expected =
          record.name === "Salary"
            ? record.who === "partner"
              ? 4600
              : 5400
            : (setAmounts[record.name] ??
              Math.round((originals[i]?.amount ?? Number.NaN) / 10) / 100);
        expect([record.name, record.amount]).toEqual([record.name, expected]);
      });
    check(english.entries, korean.entries);
    check(english.fixed, korean.fixed);
    check(english.presets, korean.presets);
    const named = (name: string) => english.entries.filter((e) => e.name === name).length;
    expect([
      named("Salary"),
      named("Rent"),
      named("Utilities"),
      named("Savings"),
      named("Insurance"),
    ]).toEqual([4, 1, 1, 2, 1]);
    expect(english.fixed.map((f) => f.name)).toEqual(
      expect.arrayContaining(["Rent", "Utilities", "Insurance"]),
    );
  });

  it("comes after fxcur, so the English sample's currency wins and amounts are converted twice", () => {
    const both = sampleFor({ currency: "USD", english: true, forced: null });
    const dollars = sampleFor({ ...NO_SWITCHES, currency: "USD" });
    expect(both.household.currency).toBe("SGD");
    expect(both).toEqual(englishSample(dollars as DemoData));
    expect(both.entries[0]?.amount).toBe(
      Math.round((korean.entries[0]?.amount ?? 0) / 10_000) / 100,
    );
  });
});
