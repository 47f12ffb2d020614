import { FILLED_ICONS, OUTLINE_ICONS } from "@/web/icons/iconPaths";
import { CATEGORY_ICONS } from "./categoryIcons";

/**
 * Names users store. A category record keeps its icon by name, so a renamed or
 * dropped name silently turns a user's icon into the kind's default, and the
 * picker's order is what people learned to find their icon by. These lists are
 * written out in full on purpose: they change only together with a migration
 * of stored categories.
 */

// biome-ignore format: a list of names reads best packed
const OUTLINE_NAMES = [
  "cafe", "food", "bag", "car", "home", "wifi", "sub", "heart", "bag2", "cart", "q", "tag",
  "health", "gift", "book", "plane", "phone", "receipt", "film", "paw", "beer", "wine", "pizza",
  "bread", "icecream", "bus", "train", "bike", "fuel", "parking", "shirt", "baby", "game", "music",
  "camera", "ticket", "dumbbell", "pill", "tooth", "scissors", "school", "laptop", "tv", "sofa",
  "bulb", "drop", "flame", "wrench", "card", "bank", "coin", "chart", "piggy", "umbrella", "leaf",
  "cake", "bed", "luggage", "box", "ring", "down", "up", "pen", "list", "repeat", "gauge", "user",
  "bell", "plus", "x", "check", "search", "left", "right", "chevUp", "chevDown", "arrowLeft",
  "arrowRight", "clock", "backspace", "trash", "copy", "more", "share", "spinner", "sparkle",
  "download", "logout", "thumbUp", "thumbDown", "calendar", "mail", "moon", "note", "target",
  "userPlus", "grid", "globe",
];
const FILLED_NAMES = ["tabHome", "tabLedger", "tabReport", "tabBriefing", "bellFill", "grip"];

/** The category icons in picker order, each with its Korean label. */
const CATEGORY_PICKER: readonly (readonly [string, string])[] = [
  ["food", "식비"],
  ["cafe", "카페"],
  ["bag", "생활"],
  ["car", "교통"],
  ["cart", "쇼핑"],
  ["sub", "구독"],
  ["heart", "데이트"],
  ["home", "집"],
  ["wifi", "통신"],
  ["bag2", "저축"],
  ["tag", "기타"],
  ["health", "건강"],
  ["gift", "선물"],
  ["book", "책"],
  ["plane", "여행"],
  ["phone", "휴대폰"],
  ["q", "물음표"],
  ["receipt", "생활/공과금"],
  ["film", "문화"],
  ["sparkle", "뷰티"],
  ["paw", "반려동물"],
  ["beer", "술"],
  ["wine", "와인"],
  ["pizza", "배달"],
  ["bread", "베이커리"],
  ["icecream", "디저트"],
  ["bus", "버스"],
  ["train", "지하철"],
  ["bike", "자전거"],
  ["fuel", "주유"],
  ["parking", "주차"],
  ["shirt", "옷"],
  ["baby", "육아"],
  ["game", "게임"],
  ["music", "음악"],
  ["camera", "사진"],
  ["ticket", "공연"],
  ["dumbbell", "운동"],
  ["pill", "약"],
  ["tooth", "치과"],
  ["scissors", "미용실"],
  ["school", "학비"],
  ["laptop", "전자기기"],
  ["tv", "가전"],
  ["sofa", "인테리어"],
  ["bulb", "전기"],
  ["drop", "수도"],
  ["flame", "난방"],
  ["wrench", "수리"],
  ["card", "카드"],
  ["bank", "은행"],
  ["coin", "용돈"],
  ["chart", "투자"],
  ["piggy", "저금통"],
  ["umbrella", "보험"],
  ["leaf", "식물"],
  ["cake", "기념일"],
  ["bed", "숙소"],
  ["luggage", "여행가방"],
  ["box", "택배"],
  ["ring", "결혼"],
];

describe("stored icon names", () => {
  it("keeps every outline and filled icon name", () => {
    expect(Object.keys(OUTLINE_ICONS).sort()).toEqual([...OUTLINE_NAMES].sort());
    expect(Object.keys(FILLED_ICONS).sort()).toEqual([...FILLED_NAMES].sort());
  });

  it("keeps the category icons, their labels and their order", () => {
    expect(CATEGORY_ICONS.map(({ name, label }) => [name, label])).toEqual(CATEGORY_PICKER);
  });
});
