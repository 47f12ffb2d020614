import { FILLED_ICONS, OUTLINE_ICONS } from "@/web/icons/iconPaths";
import { isIconName } from "@/web/icons/isIconName";
import { CATEGORY_ICONS } from "./categoryIcons";

// Stored in categories and used by views: renaming one orphans saved data.
// biome-ignore format: a list of names reads best packed
const INTERFACE_OUTLINE_NAMES = [
  "down", "up", "pen", "list", "repeat", "gauge", "user", "bell", "plus", "x", "check", "search",
  "left", "right", "chevUp", "chevDown", "arrowLeft", "arrowRight", "clock", "backspace", "trash",
  "copy", "more", "share", "spinner", "download", "logout", "thumbUp", "thumbDown", "calendar",
  "mail", "moon", "note", "target", "userPlus", "grid", "globe",
];
const FILLED_NAMES = ["tabHome", "tabLedger", "tabReport", "tabBriefing", "bellFill", "grip"];

describe("isIconName", () => {
  it.each([
    ["grip", true],
    ["cafe", true],
    ["globe", true],
    ["tabBriefing", true],
    ["toString", false],
    ["constructor", false],
    ["__proto__", false],
    ["hasOwnProperty", false],
    ["", false],
    ["Cafe", false],
    ["cafe ", false],
    [undefined, false],
    [null, false],
    [42, false],
  ])("%j → %s", (name, expected) => {
    expect(isIconName(name)).toBe(expected);
  });

  it("accepts exactly the category icons, the interface icons and the filled icons", () => {
    const expected = [
      ...CATEGORY_ICONS.map((icon) => icon.name),
      ...INTERFACE_OUTLINE_NAMES,
      ...FILLED_NAMES,
    ];
    expect(new Set(expected).size).toBe(104);
    expect(expected.every(isIconName)).toBe(true);
    expect(new Set(Object.keys({ ...OUTLINE_ICONS, ...FILLED_ICONS }))).toEqual(new Set(expected));
    expect(Object.keys(FILLED_ICONS).sort()).toEqual([...FILLED_NAMES].sort());
  });
});
