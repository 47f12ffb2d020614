import { translate } from "@/web/ui/text/localeStore";
import { addLine, initialPreview, previewFigures } from "./previewModel";
import { renderPreview, statusText } from "./previewView";

const korean = {
  t: (key: string, params?: Record<string, string | number>) => translate(key, "ko", params),
  locale: "ko" as const,
};

describe("the start page preview", () => {
  it("starts from the sample's figures: budget minus spending and the rent still due, over the days left", () => {
    expect(previewFigures(initialPreview())).toEqual({
      todaySpent: 58_200,
      monthSpent: 742_300,
      // (3,000,000 − 742,300 − 900,000 + 58,200) / 17 days, down to 100 won
      dailyLimit: 83_200,
      usedPercent: 24,
      byWho: { both: 412_600, me: 187_400, partner: 142_300 },
    });
  });

  it.each([
    [
      "점심 12000 공동",
      { name: "점심", amount: 12_000, who: "both", day: "2026-11-14", categoryId: "c-food" },
      { todaySpent: 70_200, dailyLimit: 83_200 },
    ],
    [
      "어제 택시 8천 도윤",
      { name: "택시", amount: 8_000, who: "partner", day: "2026-11-13", categoryId: "c-move" },
      { todaySpent: 58_200, dailyLimit: 82_800 },
    ],
    [
      "카페 1.2만",
      {
        name: "카페",
        typed: false,
        amount: 12_000,
        who: "me",
        day: "2026-11-14",
        categoryId: "c-cafe",
      },
      { todaySpent: 70_200, dailyLimit: 83_200 },
    ],
    [
      "5일 장보기 48,300원 우리",
      { name: "장보기", amount: 48_300, who: "both", day: "2026-11-05", categoryId: "c-food" },
      { todaySpent: 58_200, dailyLimit: 80_400 },
    ],
  ])("reads %s into a new row and recomputes the day", (line, row, figures) => {
    const state = addLine({ ...initialPreview(), tab: "who" }, line, 1);
    expect(state.tab).toBe("home");
    expect(state.last?.kind).toBe("added");
    const added = state.rows.find((r) => r.id === "p-new-1");
    expect(added).toMatchObject(row);
    expect(previewFigures(state)).toMatchObject(figures);
  });

  it("adds nothing for a line without an amount, and says so", () => {
    const before = initialPreview();
    const state = addLine(before, "점심 공동", 1);
    expect(state.rows).toEqual(before.rows);
    expect(statusText(state, korean)).toBe("금액도 함께 적어 주세요");
  });

  it("shows what the visitor typed as text, never as markup", () => {
    const state = addLine(initialPreview(), '<img src=x onerror="alert(1)"> 5000', 1);
    const html = renderPreview(state, korean);
    expect(html).not.toContain("<img");
    expect(html).toContain("&lt;img src=x onerror=&quot;alert(1)&quot;&gt;");
    expect(statusText(state, korean)).toBe('<img src=x onerror="alert(1)"> 5,000원을 적었어요');
  });
});
