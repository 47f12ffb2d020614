import type { Category, Entry, EntryKind, FixedCost, Household, Who } from "@/web/data/records";
import { type ReportData, reportData } from "./reportData";

/*
 * Every figure of the report checked against a plain recomputation written
 * here from the definitions alone (no month arithmetic imported), over a
 * generated month of a few hundred entries in several currencies and owners.
 */

function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

const CURRENCIES = ["KRW", "USD", "SGD", "JPY"] as const;
const OWNERS: Who[] = ["me", "partner", "both"];
const STEP: Record<string, number> = { KRW: 100, JPY: 100, USD: 0.01, SGD: 0.01 };

interface World {
  month: string;
  now: Date;
  household: Household;
  categories: Category[];
  entries: Entry[];
  previous: Entry[];
  fixed: FixedCost[];
}

function generate(seed: number, currency: string, month: string, now: Date): World {
  const next = random(seed);
  const pick = <T>(items: readonly T[]): T => items[Math.floor(next() * items.length)] as T;
  const decimals = currency === "USD" || currency === "SGD";
  const amount = (scale: number) => {
    const value = next() * scale * (decimals ? 0.001 : 1);
    return decimals ? Math.round(value * 100) / 100 || 0.01 : Math.round(value) || 1;
  };
  const categories: Category[] = Array.from({ length: 9 }, (_, n) => ({
    id: `c${n}`,
    name: `c${n}`,
    icon: "tag",
    kind: "expense" as EntryKind,
    // Some without budget, some with budget 0, orders shuffled.
    budget: n % 3 === 0 ? null : n % 4 === 0 ? 0 : amount(300_000),
    order: (n * 5) % 9,
  }));
  categories.push({
    id: "pay",
    name: "급여",
    icon: "down",
    kind: "income",
    budget: null,
    order: 0,
  });
  const days = new Date(Number(month.slice(0, 4)), Number(month.slice(5, 7)), 0).getDate();
  const makeEntries = (prefix: string, monthKey: string, count: number): Entry[] =>
    Array.from({ length: count }, (_, n) => {
      const kind: EntryKind = pick([
        "expense",
        "expense",
        "expense",
        "expense",
        "income",
        "saving",
      ]);
      const other = pick(CURRENCIES);
      const value = amount(kind === "expense" ? 80_000 : 900_000);
      return {
        id: `${prefix}${n}`,
        kind,
        name: `${prefix}${n}`,
        memo: "",
        amount: value,
        categoryId:
          kind === "income" ? pick(["pay", null]) : next() < 0.15 ? null : pick(categories).id,
        who: pick(OWNERS),
        recordedBy: "me",
        date: `${monthKey}-${String(1 + Math.floor(next() * days)).padStart(2, "0")}`,
        time: null,
        fixedId: kind === "expense" && next() < 0.1 ? "f0" : null,
        // Typed in another currency: the stored amount is what counts.
        original: other === currency ? null : { amount: value * 3, currency: other },
      };
    });
  const fixed: FixedCost[] = [
    ["monthly", 25, false],
    ["monthly", 2, false],
    ["yearly", 28, false],
    ["weekly", 3, true],
    ["daily", 27, false],
  ].map(([frequency, day, paid], n) => ({
    id: `f${n}`,
    name: `f${n}`,
    amount: amount(200_000),
    frequency: frequency as string,
    day: day as number,
    nextDate: `${month}-${String(day).padStart(2, "0")}`,
    who: "both",
    categoryId: null,
    auto: true,
    paid: paid as boolean,
    original: null,
  }));
  return {
    month,
    now,
    household: {
      id: "h",
      name: "h",
      currency,
      inviteCode: "X",
      createdAt: "2025-01-01",
      monthlyBudget: amount(5_000_000),
      savingGoal: amount(1_000_000),
      members: [
        { id: "me", name: "me", isMe: true, joinedAt: "2025-01-01" },
        { id: "p", name: "p", isMe: false, joinedAt: "2025-01-01" },
      ],
    },
    categories,
    entries: makeEntries("e", month, 300),
    previous: makeEntries("p", "2025-12", 40),
    fixed,
  };
}

/** The report as the definitions describe it, computed the long way. */
function recompute(w: World) {
  const year = Number(w.month.slice(0, 4));
  const monthNumber = Number(w.month.slice(5, 7));
  const days = new Date(year, monthNumber, 0).getDate();
  const nowMonth = `${w.now.getFullYear()}-${String(w.now.getMonth() + 1).padStart(2, "0")}`;
  const isCurrent = nowMonth === w.month;
  const todayNumber = w.now.getDate();
  const todayKey = `${nowMonth}-${String(todayNumber).padStart(2, "0")}`;
  const budget = w.household.monthlyBudget;

  let spent = 0;
  let income = 0;
  let saving = 0;
  let unsortedCount = 0;
  let fixedMoney = 0;
  let today = 0;
  const perCategory = new Map<string, number>();
  const perOwner: Record<Who, number> = { both: 0, me: 0, partner: 0 };
  for (const e of w.entries) {
    if (e.kind === "expense") {
      spent += e.amount;
      if (e.categoryId === null) unsortedCount += 1;
      const key = e.categoryId ?? "";
      perCategory.set(key, (perCategory.get(key) ?? 0) + e.amount);
      perOwner[e.who] += e.amount;
      if (e.fixedId !== null) fixedMoney += e.amount;
      else if (isCurrent && Number(e.date.slice(8)) === todayNumber) today += e.amount;
    } else if (e.kind === "income") income += e.amount;
    else saving += e.amount;
  }

  let due = 0;
  if (isCurrent) {
    const end = `${w.month}-${String(days).padStart(2, "0")}`;
    for (const f of w.fixed) {
      if (f.frequency === "monthly" || f.frequency === "yearly") {
        if (!f.paid && f.nextDate >= todayKey && f.nextDate <= end) due += f.amount;
        continue;
      }
      const step = f.frequency === "weekly" ? 7 : 1;
      let date = f.nextDate < todayKey ? todayKey : f.nextDate;
      while (date <= end) {
        due += f.amount;
        const d = new Date(`${date}T00:00:00Z`);
        d.setUTCDate(d.getUTCDate() + step);
        date = d.toISOString().slice(0, 10);
      }
    }
  }

  const dayNumber = isCurrent ? todayNumber : w.month < nowMonth ? days + 1 : 0;
  const inMonth = dayNumber >= 1 && dayNumber <= days;
  const daysLeft = Math.max(0, days - dayNumber);
  const left = budget === null ? null : budget - spent - due;
  let dailyLimit: number | null = null;
  if (left !== null && dayNumber <= days) {
    const span = inMonth ? daysLeft + 1 : daysLeft;
    const base = inMonth ? left + today : left;
    const step = STEP[w.household.currency] ?? 0.01;
    const q = Math.floor(base / span / step + 1e-9);
    dailyLimit = Math.max(0, Math.round(q * step * 100) / 100);
  }
  const used = budget ? spent / budget : null;

  let fixedPace: { fixed: number; allowed: number; used: number } | null = null;
  if (budget !== null) {
    const fixed = fixedMoney + due;
    fixedPace = inMonth
      ? { fixed, allowed: dailyLimit ?? 0, used: today }
      : {
          fixed,
          allowed: (Math.max(0, budget - fixed) * Math.min(dayNumber, days)) / days,
          used: Math.max(0, spent - fixedMoney),
        };
  }

  const listed = w.categories
    .filter((c) => c.kind === "expense" && (perCategory.has(c.id) || (c.budget ?? 0) !== 0))
    .sort((a, b) => a.order - b.order);
  let maxBudget = 0;
  let maxSpent = Math.max(1, perCategory.get("") ?? 0);
  for (const c of listed) {
    maxBudget = Math.max(maxBudget, c.budget ?? 0);
    maxSpent = Math.max(maxSpent, perCategory.get(c.id) ?? 0);
  }

  const owners = (["both", "me", "partner"] as Who[]).filter(
    (who) => who === "me" || w.household.members.length > 1 || perOwner[who] > 0,
  );
  const total = owners.reduce((sum, who) => sum + perOwner[who], 0);

  let lastSaving = 0;
  for (const e of w.previous) if (e.kind === "saving") lastSaving += e.amount;

  return {
    isCurrent,
    spent,
    income,
    saving,
    lastSaving,
    days,
    dayNumber,
    daysLeft,
    left,
    dailyLimit,
    used,
    fixedPace,
    listed,
    perCategory,
    maxBudget,
    maxSpent,
    unsortedCount,
    owners,
    perOwner,
    total,
  };
}

/** Equal up to floating-point noise, or both null. */
function close(actual: number | null | undefined, expected: number | null) {
  if (expected === null) expect(actual).toBeNull();
  else expect(actual).toBeCloseTo(expected, 6);
}

function check(w: World, data: ReportData) {
  const r = recompute(w);
  expect(data.isCurrent).toBe(r.isCurrent);
  expect(data.budget).toBe(w.household.monthlyBudget);
  expect(data.spent).toBe(r.spent);
  expect(data.income).toBe(r.income);
  expect(data.saving).toBe(r.saving);
  expect(data.savingGoal).toBe(w.household.savingGoal);
  expect(data.lastSaving).toBe(r.lastSaving);
  expect(data.empty).toBe(false);
  expect(data.incomes).toEqual(w.entries.filter((e) => e.kind === "income"));

  expect(data.pace.days).toBe(r.days);
  expect(data.pace.today).toBe(r.dayNumber);
  expect(data.pace.daysLeft).toBe(r.daysLeft);
  close(data.pace.left, r.left);
  close(data.pace.dailyLimit, r.dailyLimit);
  close(data.pace.used, r.used);
  close(data.pace.pace, Math.min(1, r.dayNumber / r.days));
  expect(data.usedPercent).toBe(r.used === null ? null : Math.round(100 * r.used));
  if (r.fixedPace === null) expect(data.fixedPace).toBeNull();
  else {
    close(data.fixedPace?.fixed, r.fixedPace.fixed);
    close(data.fixedPace?.allowed, r.fixedPace.allowed);
    close(data.fixedPace?.used, r.fixedPace.used);
  }

  expect(data.categories.map((c) => c.id)).toEqual(r.listed.map((c) => c.id));
  for (const [index, c] of r.listed.entries()) {
    const item = data.categories[index];
    const spent = r.perCategory.get(c.id) ?? 0;
    const own = c.budget ? c.budget : null;
    expect(item?.spent).toBeCloseTo(spent, 6);
    expect(item?.budget).toBe(own);
    expect(item?.ratio).toBeCloseTo(spent / (own ?? (r.maxBudget || r.maxSpent)), 9);
    expect(item?.over).toBeCloseTo(own !== null && spent > own ? spent - own : 0, 6);
    expect(item?.share).toBeCloseTo(spent / r.maxSpent, 9);
  }
  const unsortedAmount = r.perCategory.get("") ?? 0;
  expect(data.unsorted?.count).toBe(r.unsortedCount);
  expect(data.unsorted?.amount).toBeCloseTo(unsortedAmount, 6);
  expect(data.unsorted?.share).toBeCloseTo(unsortedAmount / r.maxSpent, 9);

  expect(data.who.map((o) => o.who)).toEqual(r.owners);
  expect(data.who.reduce((sum, o) => sum + o.percent, 0)).toBe(100);
  for (const o of data.who) {
    expect(o.amount).toBeCloseTo(r.perOwner[o.who], 6);
    // Largest remainder: within one point of the exact share, never off by more.
    const exact = (r.perOwner[o.who] / r.total) * 100;
    expect(o.percent === Math.floor(exact) || o.percent === Math.floor(exact) + 1).toBe(true);
  }
}

describe("reportData against a plain recomputation", () => {
  it.each(
    CURRENCIES.flatMap((currency, n) => [
      { currency, month: "2026-03", now: new Date(2026, 2, 10 + n, 14), seed: 11 + n },
      { currency, month: "2026-01", now: new Date(2026, 2, 10 + n, 14), seed: 31 + n },
    ]),
  )("$currency household, $month seen on $now", ({ currency, month, now, seed }) => {
    const w = generate(seed, currency, month, now);
    check(w, reportData({ ...w, previous: w.previous }));
    // Without a budget and goal, the budget figures fall away and the rest stays.
    const bare = { ...w, household: { ...w.household, monthlyBudget: null, savingGoal: null } };
    const data = reportData(bare);
    check(bare, data);
    expect(data.fixedPace).toBeNull();
    expect(data.usedPercent).toBeNull();
  });
});
