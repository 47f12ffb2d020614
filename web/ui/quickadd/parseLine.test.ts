import { type ParseContext, type ParsedLine, parseLine } from "./parseLine";

const FOOD = { id: "c-food", name: "식비" };
const CAFE = { id: "c-cafe", name: "카페" };
const MOVE = { id: "c-move", name: "Taxi" };
const SNACK = { id: "c-snack", name: "카페/간식" };
const MART = { id: "c-mart", name: "마트/장보기" };
const HOME = { id: "c-home", name: "주거/통신" };
const PHONE = { id: "c-phone", name: "통신/인터넷" };
const PAY = { id: "c-pay", name: "급여" };
const DEPOSIT = { id: "c-deposit", name: "예적금" };
const KIND_CATEGORIES = { expense: [FOOD, SNACK], income: [PAY], saving: [DEPOSIT] } as const;

const context: ParseContext = {
  today: "2026-03-10",
  decimals: 0,
  partnerName: "Mina",
  categories: [FOOD, CAFE, MOVE],
  hints: [
    { name: "점심", categoryId: "c-food" },
    { name: "Coffee Bean", categoryId: "c-cafe" },
    { name: "월급", categoryId: "c-pay" },
    { name: "마트", categoryId: null },
  ],
};

const none: ParsedLine = {
  kind: null,
  amount: null,
  who: null,
  date: null,
  categoryId: null,
  suggested: false,
  name: "",
};

describe("parseLine", () => {
  it.each<[string, Partial<ParsedLine>, Partial<ParseContext>?]>([
    [
      "점심 12000 공동",
      { name: "점심", amount: 12000, who: "both", categoryId: "c-food", suggested: true },
    ],
    ["어제 택시 15,000 나", { date: "2026-03-09", name: "택시", amount: 15000, who: "me" }],
    ["3/14 마트 5만", { date: "2026-03-14", name: "마트", amount: 50000 }],
    [
      "12일 점심 1.2만원",
      { date: "2026-03-12", name: "점심", amount: 12000, categoryId: "c-food", suggested: true },
    ],
    ["점심 2 12000", { name: "점심 2", amount: 12000, categoryId: "c-food", suggested: true }],
    ["커피 4.5", { name: "커피", amount: 5 }],
    ["13/1 점심", { name: "13/1 점심", categoryId: "c-food", suggested: true }],
    // Dates: day words in both languages, a day past the month's end, the future.
    ["그저께 Yesterday 3천", { date: "2026-03-08", name: "Yesterday", amount: 3000 }],
    ["2/30 5000", { name: "2/30", amount: 5000 }],
    ["32일 5000", { name: "32일", amount: 5000 }],
    ["12/31 5000", { date: "2026-12-31", amount: 5000 }],
    // Only the first word of a slot takes it; the second goes to the name.
    ["오늘 어제 나 공동 1000", { date: "2026-03-10", who: "me", name: "어제 공동", amount: 1000 }],
    // Owner words and the partner's name, case-insensitively.
    ["MINA 커피 4500", { who: "partner", name: "커피", amount: 4500 }],
    ["Shared 커피 4500", { who: "both", name: "커피", amount: 4500 }],
    // A category typed by its whole name wins and is no suggestion.
    ["점심 카페 8000", { name: "점심", categoryId: "c-cafe", suggested: false, amount: 8000 }],
    ["taxi 8000", { name: "", categoryId: "c-move", suggested: false, amount: 8000 }],
    // The whole name first, then the first word with a hint; unfitting hints are ignored.
    [
      "coffee bean 5500",
      { name: "coffee bean", amount: 5500, categoryId: "c-cafe", suggested: true },
    ],
    ["월급 3000000", { name: "월급", amount: 3000000 }],
    ["마트 3000", { name: "마트", amount: 3000 }],
    // Decimals round half up to the currency's digits.
    ["coffee 4.555", { name: "coffee", amount: 4.56 }, { decimals: 2 }],
    ["coffee 12.", { name: "coffee 12." }, { decimals: 2 }],
    ["1,2,3 x", { name: "x", amount: 123 }],
    [",100 x", { name: ",100 x" }],
    // Nothing to save: a day word and an owner word only.
    ["어제 나", { date: "2026-03-09", who: "me", name: "" }],
    ["   ", {}],
  ])("%j", (line, expected, overrides) => {
    expect(parseLine(line, { ...context, ...overrides })).toEqual({ ...none, ...expected });
  });

  // Amounts as a Korean types them: units inside a word, and across neighbouring words.
  it.each<[string, number | null, string]>([
    ["점심 1만2천원", 12000, "점심"],
    ["점심 1만 2천", 12000, "점심"],
    ["점심 1만 2천 원", 12000, "점심"],
    ["점심 3만원", 30000, "점심"],
    ["점심 3만 원", 30000, "점심"],
    ["점심 5000 원", 5000, "점심"],
    ["점심 1.5만", 15000, "점심"],
    ["점심 2천5백", 2500, "점심"],
    ["점심 2천 5백원", 2500, "점심"],
    ["점심 1만2천500원", 12500, "점심"],
    ["점심 12만3456", 123456, "점심"],
    ["월세 1억2천만", 120_000_000, "월세"],
    ["월세 3천만원", 30_000_000, "월세"],
    ["가방 2백만", 2_000_000, "가방"],
    ["커피 만원", 10000, "커피"],
    ["커피 만 원", 10000, "커피"],
    ["택시 십만원", 100000, "택시"],
    ["1,000만 적금", 10_000_000, "적금"],
    // Units must shrink, a rest must stay below its unit, and only neighbours join.
    ["점심 5백2천", null, "점심 5백2천"],
    ["월세 2천1만", 20_010_000, "월세"],
    ["점심 1만 12000", 12000, "점심 1만"],
    ["점심 1만2.5", null, "점심 1만2.5"],
    ["점심 2 12000", 12000, "점심 2"],
    ["2만 점심 3천", 3000, "2만 점심"],
    ["만 3000", 3000, "만"],
    ["만", null, "만"],
    ["원", null, "원"],
    ["천원샵 5천", 5000, "천원샵"],
  ])("reads %j as %j", (line, amount, name) => {
    expect(parseLine(line, context)).toMatchObject({ amount, name });
  });

  it("picks the one category a word is a part of, and keeps the word in the name", () => {
    const categories = [FOOD, SNACK, MART, HOME, PHONE];
    const read = (line: string) => parseLine(line, { ...context, categories, hints: [] });
    expect(read("카페 4500")).toMatchObject({
      categoryId: "c-snack",
      suggested: false,
      name: "카페",
    });
    expect(read("편의점 간식 3000")).toMatchObject({ categoryId: "c-snack", name: "편의점 간식" });
    expect(read("3/14 마트 5만")).toMatchObject({
      categoryId: "c-mart",
      name: "마트",
      amount: 50000,
    });
    // A word of two categories, a piece of a part, or a whole name typed elsewhere.
    expect(read("통신 50000").categoryId).toBeNull();
    expect(read("카페라떼 5000").categoryId).toBeNull();
    expect(read("카페/간식 5000")).toMatchObject({ categoryId: "c-snack", name: "" });
    expect(read("카페 식비 9000")).toMatchObject({ categoryId: "c-food", name: "카페" });
    // A whole-name category wins over a part ("카페" itself exists beside "카페/간식").
    expect(parseLine("카페 4500", { ...context, categories: [SNACK, CAFE] }).categoryId).toBe(
      "c-cafe",
    );
    // A part match is typed, so it wins over the history's suggestion.
    const hinted = parseLine("카페 4500", {
      ...context,
      categories,
      hints: [{ name: "카페", categoryId: "c-food" }],
    });
    expect(hinted).toMatchObject({ categoryId: "c-snack", suggested: false });
  });

  it("reads a kind word anywhere and looks for the category among that kind's", () => {
    const kinds = {
      ...context,
      categories: KIND_CATEGORIES.expense,
      categoriesOfKind: (kind: keyof typeof KIND_CATEGORIES) => KIND_CATEGORIES[kind],
      hints: [{ name: "월급", categoryId: "c-pay" }],
    };
    expect(parseLine("월급 3000000 수입", kinds)).toMatchObject({
      kind: "income",
      name: "월급",
      amount: 3000000,
      categoryId: "c-pay",
      suggested: true,
    });
    expect(parseLine("저축 예적금 50만 공동", kinds)).toMatchObject({
      kind: "saving",
      categoryId: "c-deposit",
      who: "both",
      name: "",
      amount: 500000,
    });
    expect(parseLine("Income 급여 2000000", kinds)).toMatchObject({
      kind: "income",
      categoryId: "c-pay",
    });
    // The first kind word decides; a second one is a word of the name.
    expect(parseLine("수입 저축 1000", kinds)).toMatchObject({ kind: "income", name: "저축" });
    expect(parseLine("수입원 1000", kinds)).toMatchObject({ kind: null, name: "수입원" });
  });

  it("never reads the partner's name in a one-member household", () => {
    const parsed = parseLine("Mina 5000", { ...context, partnerName: null });
    expect(parsed).toMatchObject({ who: null, name: "Mina", amount: 5000 });
  });
});
