import type { DayKey, Entry, EntryKind, Who } from "../records";
import { ME_ID, PARTNER_ID } from "./sampleMembers";

interface RowExtras {
  memo?: string;
  /** Only the entries of the demo's "today" carry a time of day. */
  time?: string;
  fixedId?: string;
  suggested?: string[];
  /** Who typed a shared entry in; the owner types in their own entries. */
  by?: "me" | "partner";
}

type Row = [DayKey, EntryKind, string, number, string | null, Who, RowExtras?];

function recorder(who: Who, extras: RowExtras): string {
  const by = extras.by ?? (who === "partner" ? "partner" : "me");
  return by === "partner" ? PARTNER_ID : ME_ID;
}

// Newest first, as the backend returns lists. The position gives the id: e-1 is the first row.
const ROWS: Row[] = [
  [
    "2026-11-14",
    "expense",
    "이마트 장보기",
    48_300,
    "c-food",
    "both",
    { time: "18:50", by: "partner", memo: "주말 장보기" },
  ],
  ["2026-11-14", "expense", "김밥천국", 9_500, "c-food", "partner", { time: "12:40" }],
  ["2026-11-14", "expense", "스타벅스", 5_300, "c-cafe", "me", { time: "08:20" }],
  ["2026-11-13", "income", "월급", 3_200_000, "c-pay", "me"],
  ["2026-11-13", "income", "월급", 1_000_000, "c-pay", "partner"],
  [
    "2026-11-13",
    "expense",
    "다이소",
    12_000,
    null,
    "me",
    { suggested: ["c-life", "c-shop", "c-etc", "c-food"] },
  ],
  ["2026-11-13", "expense", "배달의민족 치킨", 24_000, "c-food", "both", { memo: "금요일 야식" }],
  [
    "2026-11-12",
    "expense",
    "올리브영",
    32_800,
    null,
    "partner",
    { suggested: ["c-shop", "c-life", "c-etc", "c-date"] },
  ],
  ["2026-11-12", "expense", "투썸플레이스", 11_200, "c-cafe", "both", { by: "partner" }],
  ["2026-11-12", "expense", "교통카드 충전", 30_000, "c-move", "me"],
  ["2026-11-11", "expense", "GS25", 6_700, "c-food", "partner"],
  ["2026-11-11", "expense", "쿠팡 생활용품", 38_900, "c-life", "both", { memo: "세제, 휴지" }],
  ["2026-11-10", "expense", "보험료", 195_200, "c-etc", "me", { fixedId: "f-3" }],
  [
    "2026-11-10",
    "expense",
    "CGV 영화",
    40_000,
    "c-date",
    "both",
    { memo: "영화 데이트", by: "partner" },
  ],
  ["2026-11-10", "expense", "카카오택시", 14_800, "c-move", "partner"],
  [
    "2026-11-09",
    "expense",
    "무신사",
    59_000,
    null,
    "me",
    { suggested: ["c-shop", "c-life", "c-etc", "c-date"], memo: "겨울 니트" },
  ],
  ["2026-11-09", "expense", "메가커피", 3_000, "c-cafe", "partner"],
  [
    "2026-11-08",
    "expense",
    "동네 빵집",
    8_400,
    null,
    "both",
    { suggested: ["c-food", "c-cafe", "c-date", "c-etc"] },
  ],
  ["2026-11-08", "expense", "브런치 카페", 42_000, "c-date", "both", { memo: "기념일 브런치" }],
  ["2026-11-08", "expense", "GS칼텍스 주유", 60_000, "c-move", "me"],
  ["2026-11-07", "expense", "홈플러스 장보기", 67_500, "c-food", "both", { by: "partner" }],
  ["2026-11-07", "expense", "약국", 7_800, "c-life", "partner", { memo: "감기약" }],
  [
    "2026-11-06",
    "expense",
    "네이버페이 결제",
    19_900,
    null,
    "partner",
    { suggested: ["c-shop", "c-sub", "c-life", "c-etc"] },
  ],
  ["2026-11-06", "expense", "이디야커피", 4_800, "c-cafe", "me"],
  ["2026-11-05", "expense", "통신비", 118_000, "c-life", "both", { fixedId: "f-2" }],
  ["2026-11-05", "expense", "점심 국밥", 10_000, "c-food", "me"],
  ["2026-11-04", "expense", "세탁소", 15_000, "c-life", "partner", { memo: "코트 드라이클리닝" }],
  ["2026-11-04", "expense", "폴바셋", 6_200, "c-cafe", "me"],
  ["2026-11-03", "expense", "마라탕", 32_000, "c-food", "both"],
  ["2026-11-03", "expense", "티머니 충전", 20_000, "c-move", "partner"],
  ["2026-11-02", "expense", "쿠팡 로켓배송", 27_600, "c-shop", "me"],
  ["2026-11-02", "expense", "컴포즈커피", 2_500, "c-cafe", "partner"],
  ["2026-11-02", "expense", "CU 편의점", 5_400, "c-food", "me"],
  ["2026-11-01", "expense", "영상 구독 묶음", 64_000, "c-sub", "both", { fixedId: "f-1" }],
  ["2026-11-01", "saving", "적금", 500_000, "c-save", "both"],
  ["2026-11-01", "expense", "삼겹살 외식", 54_000, "c-date", "both", { by: "partner" }],
  ["2026-11-01", "expense", "이케아", 59_900, "c-life", "me", { memo: "수납장" }],
  ["2026-11-01", "expense", "빽다방", 2_000, "c-cafe", "partner"],
  ["2026-10-25", "expense", "월세", 900_000, "c-etc", "both", { fixedId: "f-4" }],
  ["2026-10-25", "expense", "관리비", 180_000, "c-etc", "both", { fixedId: "f-5" }],
  ["2026-10-18", "expense", "코스트코 장보기", 62_400, "c-food", "both", { memo: "한 달 장보기" }],
  ["2026-10-13", "income", "월급", 3_200_000, "c-pay", "me"],
  ["2026-10-13", "income", "월급", 1_000_000, "c-pay", "partner"],
  ["2026-10-09", "expense", "카페 노티드", 8_500, "c-cafe", "both", { by: "partner" }],
  ["2026-10-03", "expense", "KTX 승차권", 25_000, "c-move", "me", { memo: "부산 가는 길" }],
  ["2026-10-01", "saving", "적금", 450_000, "c-save", "both"],
];

/** The sample's 46 entries, newest first; a fresh copy on every call. */
export function sampleEntries(): Entry[] {
  return ROWS.map(([date, kind, name, amount, categoryId, who, extras = {}], index) => {
    const entry: Entry = {
      id: `e-${index + 1}`,
      kind,
      name,
      memo: extras.memo ?? "",
      amount,
      categoryId,
      who,
      recordedBy: recorder(who, extras),
      date,
      time: extras.time ?? null,
      fixedId: extras.fixedId ?? null,
      original: null,
    };
    if (extras.suggested) entry.suggestedCategoryIds = [...extras.suggested];
    return entry;
  });
}
