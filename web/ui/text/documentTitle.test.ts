import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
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

const ROOT = join(import.meta.dirname, "../../..");

/**
 * The `title` of every route's metadata under app/, by file; the public site's
 * pages (app/(public)/) are Korean only and take no part.
 */
function pageTitles(dir = join(ROOT, "app")): [string, string][] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((item): [string, string][] => {
    const path = join(dir, item.name);
    if (item.isDirectory()) return item.name === "(public)" ? [] : pageTitles(path);
    if (!/^(page|layout)\.tsx$/.test(item.name)) return [];
    const title = /export const metadata[^=]*=\s*{[^}]*?\btitle:\s*"([^"]+)"/s.exec(
      readFileSync(path, "utf8"),
    )?.[1];
    return title === undefined ? [] : [[relative(ROOT, path), title]];
  });
}

describe("page titles in English", () => {
  const dictionary: Record<string, string> = JSON.parse(
    readFileSync(join(ROOT, "public/locales/en.json"), "utf8"),
  );
  const english = (key: string, locale: Locale) =>
    locale === "en" && Object.hasOwn(dictionary, key) ? (dictionary[key] as string) : key;

  it("translates every route's title, dash-separated ones included", () => {
    const titles = pageTitles();
    expect(titles.map(([file]) => file)).toEqual(
      expect.arrayContaining(["app/onboarding/page.tsx", "app/invite/page.tsx"]),
    );
    const untranslated = titles.flatMap(([file, title]) => {
      const doc = { title };
      createTitleTranslator(english)(doc, "en");
      return /[가-힣]/.test(doc.title) ? [`${file}: ${doc.title}`] : [];
    });
    expect(untranslated).toEqual([]);
  });

  it("keeps each separator where it stood", () => {
    const doc = { title: "시작하기 – 콩지 가계부" };
    createTitleTranslator(english)(doc, "en");
    expect(doc.title).toBe("Get started – BilVaro");
  });
});
