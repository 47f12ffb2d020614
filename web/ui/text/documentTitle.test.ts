import { createTitleTranslator } from "./documentTitle";
import type { Locale } from "./localeStore";

const ENGLISH: Record<string, string> = {
  "카테고리 · 예산": "Categories & budgets",
  설정: "Settings",
  콩지: "BilVaro",
};
const translate = (key: string, locale: Locale) =>
  locale === "en" && Object.hasOwn(ENGLISH, key) ? (ENGLISH[key] as string) : key;

describe("document title", () => {
  it("translates the whole title when it has a key, else piece by piece, and restores Korean", () => {
    const doc = { title: "카테고리 · 예산" };
    const sync = createTitleTranslator(translate);
    sync(doc, "en");
    expect(doc.title).toBe("Categories & budgets");

    doc.title = "설정 · 콩지"; // the page navigates
    sync(doc, "en");
    expect(doc.title).toBe("Settings · BilVaro");

    sync(doc, "ko");
    expect(doc.title).toBe("설정 · 콩지");

    doc.title = "없는 제목";
    sync(doc, "en");
    expect(doc.title).toBe("없는 제목");
  });

  it("does not mistake its own translation for a new page title", () => {
    const doc = { title: "설정 · 콩지" };
    const sync = createTitleTranslator(translate);
    sync(doc, "en");
    sync(doc, "en");
    sync(doc, "ko");
    expect(doc.title).toBe("설정 · 콩지");
  });
});
