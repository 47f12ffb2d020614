import { categoryLabel, DEFAULT_CATEGORY_NAMES } from "./categoryLabel";

describe("categoryLabel", () => {
  it.each([
    [" 식비 ", "en", "Food"],
    ["식비", "ko", "식비"],
    ["Food", "ko", "식비"],
    ["Food", "en", "Food"],
    ["Expenses", "ko", "지출"],
    ["Expenses", "en", "Expenses"],
    ["Saving", "ko", "저축"],
    ["저축", "en", "Savings"],
    ["교통", "en", "Transport"],
    ["생활/공과금", "en", "Utilities & bills"],
    ["카페", "en", "카페"],
    ["카페", "ko", "카페"],
    [" 우리 여행 ", "en", " 우리 여행 "],
  ] as const)("%j in %s shows %j", (name, locale, shown) => {
    expect(categoryLabel(name, locale)).toBe(shown);
  });

  it("keeps an absent name absent", () => {
    expect(categoryLabel(null, "en")).toBeNull();
    expect(categoryLabel(undefined, "ko")).toBeUndefined();
  });

  it("lists the 25 default category names, ending with the saving ones", () => {
    expect(DEFAULT_CATEGORY_NAMES).toHaveLength(25);
    expect(DEFAULT_CATEGORY_NAMES[0]).toBe("식비");
    expect(DEFAULT_CATEGORY_NAMES.at(-1)).toBe("연금");
  });
});
