import { readFileSync } from "node:fs";
import { join } from "node:path";
import { fillPlaceholders, type TextParams } from "@/web/ui/text/fillPlaceholders";
import { monthCount } from "./KindList";

const english: Record<string, string> = JSON.parse(
  readFileSync(join(import.meta.dirname, "../../../public/locales/en.json"), "utf8"),
);
const inKorean = (key: string, params?: TextParams) => fillPlaceholders(key, params ?? {});
const inEnglish = (key: string, params?: TextParams) =>
  fillPlaceholders(english[key] ?? key, params ?? {});

describe("the per-kind month label", () => {
  it.each([
    [12, 22, "12월 · 22건", "Dec · 22 entries"],
    [3, 1, "3월 · 1건", "Mar · 1 entry"],
    [1, 0, "1월 · 0건", "Jan · 0 entries"],
  ])("month %i with %i entries", (m, n, korean, englishText) => {
    expect(monthCount(m, n, inKorean)).toBe(korean);
    expect(monthCount(m, n, inEnglish)).toBe(englishText);
  });
});
