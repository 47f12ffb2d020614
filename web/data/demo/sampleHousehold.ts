import type { Category, FixedCost, Household, Notice, Preset } from "../records";
import type { DemoData } from "./demoData";
import { localStamp } from "./localStamp";
import { sampleBriefings } from "./sampleBriefings";
import { sampleEntries } from "./sampleEntries";
import { ME_ID, PARTNER_ID } from "./sampleMembers";

/** The code a partner types to join the sample household; compared in upper case. */
export const SAMPLE_INVITE_CODE = "KONG2026";

function household(): Household {
  return {
    id: "h-1",
    name: "우리집",
    currency: "KRW",
    inviteCode: SAMPLE_INVITE_CODE,
    createdAt: "2026-04-05",
    monthlyBudget: 2_000_000,
    savingGoal: 600_000,
    members: [
      { id: ME_ID, name: "서연", isMe: true, isOwner: true, joinedAt: "2026-04-05" },
      { id: PARTNER_ID, name: "도윤", isMe: false, isOwner: false, joinedAt: "2026-04-07" },
    ],
  };
}

function categories(): Category[] {
  return [
    { id: "c-food", name: "식비", icon: "food", kind: "expense", budget: 400_000, order: 0 },
    { id: "c-cafe", name: "카페", icon: "cafe", kind: "expense", budget: 150_000, order: 1 },
    { id: "c-life", name: "생활", icon: "bag", kind: "expense", budget: 200_000, order: 2 },
    { id: "c-move", name: "교통", icon: "car", kind: "expense", budget: 100_000, order: 3 },
    { id: "c-shop", name: "쇼핑", icon: "cart", kind: "expense", budget: null, order: 4 },
    { id: "c-sub", name: "구독", icon: "sub", kind: "expense", budget: 70_000, order: 5 },
    { id: "c-date", name: "데이트", icon: "heart", kind: "expense", budget: null, order: 6 },
    { id: "c-etc", name: "기타", icon: "tag", kind: "expense", budget: null, order: 7 },
    { id: "c-pay", name: "월급", icon: "down", kind: "income", budget: null, order: 0 },
    { id: "c-save", name: "적금", icon: "bag2", kind: "saving", budget: null, order: 0 },
  ];
}

// The three paid ones were paid this month and are next due in December.
function fixedCosts(): FixedCost[] {
  const monthly = { frequency: "monthly", original: null } as const;
  return [
    {
      ...monthly,
      id: "f-1",
      name: "영상 구독 묶음",
      amount: 64_000,
      day: 1,
      nextDate: "2026-12-01",
      who: "both",
      categoryId: "c-sub",
      auto: true,
      paid: true,
    },
    {
      ...monthly,
      id: "f-2",
      name: "통신비",
      amount: 118_000,
      day: 5,
      nextDate: "2026-12-05",
      who: "both",
      categoryId: "c-life",
      auto: true,
      paid: true,
    },
    {
      ...monthly,
      id: "f-3",
      name: "보험료",
      amount: 195_200,
      day: 10,
      nextDate: "2026-12-10",
      who: "me",
      categoryId: "c-etc",
      auto: true,
      paid: true,
    },
    {
      ...monthly,
      id: "f-4",
      name: "월세",
      amount: 900_000,
      day: 25,
      nextDate: "2026-11-25",
      who: "both",
      categoryId: "c-etc",
      auto: true,
      paid: false,
    },
    {
      ...monthly,
      id: "f-5",
      name: "관리비",
      amount: 180_000,
      day: 25,
      nextDate: "2026-11-25",
      who: "both",
      categoryId: "c-etc",
      auto: false,
      paid: false,
    },
  ];
}

function notices(): Notice[] {
  return [
    {
      id: "n-1",
      kind: "partner",
      title: "도윤 님이 이마트 장보기를 기록했어요",
      sub: "48,300원 · 함께",
      at: localStamp("2026-11-14", "18:51"),
      read: false,
      target: "/app/ledger",
    },
    {
      id: "n-2",
      kind: "sort",
      title: "분류할 내역이 5건 있어요",
      sub: "카테고리를 정하면 리포트가 정확해져요",
      at: localStamp("2026-11-13", "21:00"),
      read: false,
      target: "/app/ledger/sort",
    },
    {
      id: "n-3",
      kind: "fixed",
      title: "보험료 195,200원이 나갔어요",
      sub: "매달 10일 · 자동 기록",
      at: localStamp("2026-11-10", "09:00"),
      read: false,
      target: "/app/settings/fixed",
    },
    {
      id: "n-4",
      kind: "budget",
      title: "이번 달 예산의 25%를 썼어요",
      sub: "7일 만에 516,600원",
      at: localStamp("2026-11-07", "20:00"),
      read: true,
      target: "/app/reports",
    },
    {
      id: "n-5",
      kind: "join",
      title: "도윤 님과 함께 쓴 지 7개월째예요",
      sub: "초대 코드는 설정에서 볼 수 있어요",
      at: localStamp("2026-11-01", "10:00"),
      read: true,
      target: "/app/settings",
    },
  ];
}

function presets(): Preset[] {
  return [
    { name: "아메리카노", amount: 4_500, original: null, categoryId: "c-cafe", who: "me" },
    { name: "점심", amount: 12_000, original: null, categoryId: "c-food", who: "both" },
    { name: "택시", amount: 13_500, original: null, categoryId: "c-move", who: "me" },
    { name: "장보기", amount: 50_000, original: null, categoryId: "c-food", who: "both" },
    { name: "영상 구독", amount: 17_000, original: null, categoryId: "c-sub", who: "both" },
  ];
}

/** The Korean sample household in won; a fresh copy on every call. */
export function koreanSample(): DemoData {
  return {
    household: household(),
    account: { email: "seoyeon.kong@example.com", provider: "google" },
    entries: sampleEntries(),
    categories: categories(),
    fixed: fixedCosts(),
    notifs: notices(),
    notifPrefs: { partner: true, fixed: true, budget: false, briefing: true },
    briefings: sampleBriefings(),
    presets: presets(),
  };
}
