import { ownerLabel, type Who } from "./ownerLabel";

const ENGLISH: Readonly<Record<string, string>> = { 나: "Me", 파트너: "Partner", 공동: "Shared" };
const toEnglish = (key: string) => ENGLISH[key] ?? key;

describe("ownerLabel", () => {
  it.each([
    ["me", null, "나"],
    ["me", "Sam", "나"],
    ["partner", null, "파트너"],
    ["partner", "Sam", "Sam"],
    ["both", "Sam", "공동"],
    ["someone", "Sam", "공동"],
  ])("in Korean, %s with partner %j is %s", (who, partnerName, expected) => {
    expect(ownerLabel(who as Who, partnerName)).toBe(expected);
  });

  it.each([
    ["me", null, "Me"],
    ["partner", null, "Partner"],
    ["partner", "Sam", "Sam"],
    ["both", null, "Shared"],
  ] as const)("through a translator, %s with partner %j is %s", (who, partnerName, expected) => {
    expect(ownerLabel(who, partnerName, toEnglish)).toBe(expected);
  });
});
