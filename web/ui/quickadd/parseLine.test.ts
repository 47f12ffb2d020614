import { type ParseContext, type ParsedLine, parseLine } from "./parseLine";

const FOOD = { id: "c-food", name: "식비" };
const CAFE = { id: "c-cafe", name: "카페" };
const MOVE = { id: "c-move", name: "Taxi" };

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

  it("never reads the partner's name in a one-member household", () => {
    const parsed = parseLine("Mina 5000", { ...context, partnerName: null });
    expect(parsed).toMatchObject({ who: null, name: "Mina", amount: 5000 });
  });
});
