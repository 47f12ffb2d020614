import { OUTLINE_ICONS } from "@/web/icons/iconPaths";
import { CATEGORY_ICONS } from "./categoryIcons";

describe("CATEGORY_ICONS", () => {
  it("offers 61 distinct outline icons with distinct labels", () => {
    const names = CATEGORY_ICONS.map((icon) => icon.name);
    expect(names).toHaveLength(61);
    expect(new Set(names).size).toBe(61);
    expect(names.filter((name) => !Object.hasOwn(OUTLINE_ICONS, name))).toEqual([]);
    expect(new Set(CATEGORY_ICONS.map((icon) => icon.label)).size).toBe(61);
  });

  it.each([
    [0, "food", "식비"],
    [1, "cafe", "카페"],
    [17, "receipt", "생활/공과금"],
    [19, "sparkle", "뷰티"],
    [60, "ring", "결혼"],
  ])("has at position %i %s labelled %s", (position, name, label) => {
    expect(CATEGORY_ICONS[position]).toEqual({ name, label });
  });
});
