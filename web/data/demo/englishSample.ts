import type { Briefing, BriefingParagraph, Entry, FixedCost, Notice, Who } from "../records";
import type { DemoData } from "./demoData";
import { localStamp } from "./localStamp";
import { ME_ID, PARTNER_ID } from "./sampleMembers";

/** English local equivalents of the sample's entry, memo, fixed-cost and preset names. */
const ENGLISH_TEXTS: Readonly<Record<string, string>> = {
  "이마트 장보기": "FairPrice groceries",
  김밥천국: "Kopitiam lunch",
  스타벅스: "Starbucks",
  월급: "Salary",
  다이소: "Daiso",
  "배달의민족 치킨": "GrabFood chicken",
  올리브영: "Watsons",
  투썸플레이스: "Toast Box",
  "교통카드 충전": "EZ-Link top-up",
  GS25: "7-Eleven",
  "쿠팡 생활용품": "Shopee household items",
  보험료: "Insurance",
  "CGV 영화": "Golden Village movie",
  카카오택시: "Grab ride",
  무신사: "Uniqlo",
  메가커피: "Ya Kun kopi",
  "동네 빵집": "BreadTalk",
  "브런치 카페": "Brunch café",
  "GS칼텍스 주유": "Shell petrol",
  "홈플러스 장보기": "Cold Storage groceries",
  약국: "Guardian pharmacy",
  "네이버페이 결제": "Lazada order",
  이디야커피: "Coffee Bean",
  통신비: "Mobile plan",
  "점심 국밥": "Hawker lunch",
  세탁소: "Laundry",
  폴바셋: "Flash Coffee",
  마라탕: "Mala hotpot",
  "티머니 충전": "SimplyGo top-up",
  "쿠팡 로켓배송": "Amazon order",
  컴포즈커피: "Kopi-O",
  "CU 편의점": "Cheers",
  "영상 구독 묶음": "Streaming bundle",
  적금: "Savings",
  "삼겹살 외식": "Korean BBQ dinner",
  이케아: "IKEA",
  빽다방: "Bubble tea",
  월세: "Rent",
  관리비: "Utilities",
  "코스트코 장보기": "Sheng Siong groceries",
  "카페 노티드": "Tiong Bahru café",
  "KTX 승차권": "Train to KL",
  아메리카노: "Flat white",
  점심: "Lunch",
  택시: "Taxi",
  장보기: "Groceries",
  "영상 구독": "Streaming",
  "주말 장보기": "Weekend groceries",
  "금요일 야식": "Friday supper",
  "세제, 휴지": "Detergent and tissues",
  "영화 데이트": "Movie date",
  "겨울 니트": "Knit sweater",
  "기념일 브런치": "Anniversary brunch",
  감기약: "Cold medicine",
  "코트 드라이클리닝": "Coat dry-cleaning",
  수납장: "Storage cabinet",
  "한 달 장보기": "Monthly stock-up",
  "부산 가는 길": "Weekend in KL",
};

/** Category names by id, for every category of the sample. */
const ENGLISH_CATEGORY_NAMES: Readonly<Record<string, string>> = {
  "c-food": "Food",
  "c-cafe": "Cafe",
  "c-life": "Living",
  "c-move": "Transport",
  "c-shop": "Shopping",
  "c-sub": "Subscriptions",
  "c-date": "Dates",
  "c-etc": "Other",
  "c-pay": "Salary",
  "c-save": "Savings",
};

const ENGLISH_MEMBER_NAMES: Readonly<Record<string, string>> = {
  [ME_ID]: "Seoyeon",
  [PARTNER_ID]: "Doyun",
};

function english(text: string): string {
  return ENGLISH_TEXTS[text] ?? text;
}

/** Amounts the English sample fixes by (English) name instead of converting. */
function setAmount(name: string, who: Who): number | undefined {
  switch (name) {
    case "Salary":
      return who === "partner" ? 4600 : 5400;
    case "Rent":
      return 2400;
    case "Utilities":
      return 168.4;
    case "Savings":
      return 800;
    case "Insurance":
      return 195.2;
    default:
      return undefined;
  }
}

function converted(amount: number): number {
  return Math.round((amount / 1000) * 100) / 100;
}

function englishNotices(): Notice[] {
  return [
    {
      id: "n-1",
      kind: "partner",
      title: "Doyun added FairPrice groceries",
      sub: "S$48.30 · shared",
      at: localStamp("2026-11-14", "18:51"),
      read: false,
      target: "/app/ledger",
    },
    {
      id: "n-2",
      kind: "sort",
      title: "5 entries are waiting to be sorted",
      sub: "Pick categories to keep reports accurate",
      at: localStamp("2026-11-13", "21:00"),
      read: false,
      target: "/app/ledger/sort",
    },
    {
      id: "n-3",
      kind: "fixed",
      title: "Insurance of S$195.20 went out",
      sub: "Monthly on the 10th · recorded automatically",
      at: localStamp("2026-11-10", "09:00"),
      read: false,
      target: "/app/settings/fixed",
    },
    {
      id: "n-4",
      kind: "budget",
      title: "You've used a quarter of this month's budget",
      sub: "In the first week of November",
      at: localStamp("2026-11-07", "20:00"),
      read: true,
      target: "/app/reports",
    },
  ];
}

const dollars = (amount: number) =>
  `S$${amount.toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`;

/** Expenses between two days, both included, in cents to keep the sum exact. */
function spentBetween(entries: readonly Entry[], from: string, to: string, categoryId?: string) {
  const cents = entries
    .filter((e) => e.kind === "expense" && e.date >= from && e.date <= to)
    .filter((e) => categoryId === undefined || e.categoryId === categoryId)
    .reduce((sum, e) => sum + Math.round(e.amount * 100), 0);
  return cents / 100;
}

function spentParagraph(amount: number): BriefingParagraph {
  return {
    parts: [{ text: "You two spent " }, { text: dollars(amount), strong: true }, { text: "." }],
    evidence: { label: "Entries", href: "/app/ledger" },
  };
}

/**
 * The sample's five briefings written in English, in the shape of the Korean
 * ones (same ids, dates and actions), every figure taken from the English
 * entries and fixed costs so that none states what the records do not hold.
 */
function englishBriefings(
  korean: readonly Briefing[],
  entries: readonly Entry[],
  fixed: readonly FixedCost[],
): Briefing[] {
  const due25 = fixed.filter((cost) => cost.day === 25 && !cost.paid);
  const unsorted = entries.filter((e) => e.kind === "expense" && e.categoryId === null).length;
  // "Rent and utilities": the names after the first lowered, as mid-sentence words.
  const dueNames = due25
    .map((cost, index) => (index === 0 ? cost.name : cost.name.toLowerCase()))
    .join(" and ");
  const insurance = fixed.find((cost) => cost.name === "Insurance")?.amount ?? 0;
  const current: BriefingParagraph[] = [
    {
      parts: [
        { text: "This week you two spent " },
        { text: dollars(spentBetween(entries, "2026-11-08", "2026-11-14")), strong: true },
        { text: ". Insurance of " },
        { text: dollars(insurance), strong: true },
        { text: " went out this week, so it looks higher than last week." },
      ],
      evidence: { label: "Entries", href: "/app/ledger" },
    },
    {
      parts: [
        { text: "Cafés took " },
        {
          text: dollars(spentBetween(entries, "2026-11-01", "2026-11-14", "c-cafe")),
          strong: true,
        },
        { text: " this month. A cafe budget of " },
        { text: dollars(150), strong: true },
        { text: " leaves the last two weeks comfortable." },
      ],
      evidence: { label: "Cafe entries", href: "/app/ledger" },
    },
    {
      parts: [
        { text: `${dueNames} of ` },
        { text: dollars(due25.reduce((sum, cost) => sum + cost.amount, 0)), strong: true },
        { text: " go out on the 25th, and " },
        { text: `${unsorted} entries`, strong: true },
        { text: " are still waiting to be sorted." },
      ],
      evidence: { label: "Fixed costs", href: "/app/settings/fixed" },
    },
  ];
  const words: Record<string, { label: string; paragraphs: BriefingParagraph[] }> = {
    "b-1": { label: "Nov, week 2", paragraphs: current },
    "b-2": {
      label: "Nov, week 1",
      paragraphs: [spentParagraph(spentBetween(entries, "2026-11-01", "2026-11-07"))],
    },
    "b-3": {
      label: "October review",
      paragraphs: [spentParagraph(spentBetween(entries, "2026-10-01", "2026-10-31"))],
    },
    "b-4": {
      label: "Oct, week 4",
      paragraphs: [spentParagraph(spentBetween(entries, "2026-10-18", "2026-10-24"))],
    },
    "b-5": {
      label: "Oct, week 3",
      paragraphs: [spentParagraph(spentBetween(entries, "2026-10-11", "2026-10-17"))],
    },
  };
  const actions: Record<string, { text: string; cta: string; amount?: number }> = {
    "a-1": { text: `Set the cafe budget to ${dollars(150)}`, cta: "Set budget", amount: 150 },
    "a-2": { text: "Check the fixed costs due on the 25th", cta: "See fixed costs" },
  };
  return korean.map((briefing) => ({
    ...briefing,
    ...(words[briefing.id] ?? { label: briefing.label, paragraphs: [] }),
    actions: briefing.actions.map((action) => {
      const english = actions[action.id];
      if (!english) return action;
      const payload =
        english.amount === undefined
          ? action.payload
          : { ...action.payload, amount: english.amount };
      return { ...action, text: english.text, cta: english.cta, ...(payload ? { payload } : {}) };
    }),
  }));
}

/**
 * The English sample in Singapore dollars, made from the sample as it stands:
 * names and memos replaced, named amounts set, every other amount divided by
 * 1000 and rounded to cents, category budgets divided by 1000 and rounded.
 */
export function englishSample(data: DemoData): DemoData {
  const named = <T extends { name: string; amount: number; who: Who }>(record: T): T => {
    const name = english(record.name);
    return { ...record, name, amount: setAmount(name, record.who) ?? converted(record.amount) };
  };
  const entries = data.entries.map((entry) => ({ ...named(entry), memo: english(entry.memo) }));
  const fixed = data.fixed.map(named);
  return {
    ...data,
    household: {
      ...data.household,
      name: "Our home",
      currency: "SGD",
      monthlyBudget: 4200,
      savingGoal: 1000,
      members: data.household.members.map((member) => ({
        ...member,
        name: ENGLISH_MEMBER_NAMES[member.id] ?? member.name,
      })),
    },
    entries,
    fixed,
    presets: data.presets.map(named),
    categories: data.categories.map((category) => ({
      ...category,
      name: ENGLISH_CATEGORY_NAMES[category.id] ?? category.name,
      budget: category.budget === null ? null : Math.round(category.budget / 1000),
    })),
    notifs: englishNotices(),
    briefings: englishBriefings(data.briefings, entries, fixed),
  };
}
