import { readdirSync } from "node:fs";
import { join, sep } from "node:path";
import { ROOT } from "@/web/test/importGraph";
import { PAGE_SCRIPTS } from "./scriptFree";
import { isScriptFree, NOT_INDEXED, PUBLIC_PAGES, pageUrl, siteUrl } from "./sitePages";

/** Routes of the page files below a folder of app/ (route groups in parentheses add nothing). */
function pageRoutes(folder: string): string[] {
  const route = `/${folder
    .split("/")
    .slice(1)
    .filter((part) => !part.startsWith("("))
    .join("/")}`;
  return readdirSync(join(ROOT, folder), { recursive: true, encoding: "utf8" })
    .filter((file) => file === "page.tsx" || file.endsWith(`${sep}page.tsx`))
    .map((file) => {
      const below = file
        .split(sep)
        .slice(0, -1)
        .filter((part) => !part.startsWith("("));
      return [route === "/" ? "" : route, ...below].join("/") || "/";
    });
}

describe("public site pages", () => {
  it("lists every public page in the sitemap, and nothing else", () => {
    const pages = ["/", ...pageRoutes("app/(public)")];
    expect([...PUBLIC_PAGES].sort()).toEqual(pages.sort());
  });

  it("ships every public page without the client runtime, and gives page scripts only to pages", () => {
    expect(PUBLIC_PAGES.filter((route) => !isScriptFree(route))).toEqual([]);
    // Pages added later below these folders are covered without a change to the list.
    expect(
      ["/guide/keep-writing", "/guide/topic/budget", "/tools/new-calculator"].every(isScriptFree),
    ).toBe(true);
    expect(["/app", "/login", "/invite/KONG2026", "/app/tools"].some(isScriptFree)).toBe(false);
    for (const route of Object.keys(PAGE_SCRIPTS)) expect(PUBLIC_PAGES).toContain(route);
  });

  it("asks search engines to skip every signed-in and sign-in page, and no public one", () => {
    const blocked = (route: string) =>
      NOT_INDEXED.some((rule) =>
        rule.endsWith("$") ? route === rule.slice(0, -1) : route.startsWith(rule),
      );
    expect(pageRoutes("app/app")).toContain("/app/ledger/sort");
    for (const folder of ["app/app", "app/login", "app/auth", "app/onboarding", "app/invite"]) {
      const routes = pageRoutes(folder);
      expect(routes.length).toBeGreaterThan(0);
      expect(routes.filter((route) => !blocked(route))).toEqual([]);
    }
    expect(
      ["/invite/KONG2026", "/auth/app", "/app/ledger/sort"].filter((r) => !blocked(r)),
    ).toEqual([]);
    expect(PUBLIC_PAGES.filter(blocked)).toEqual([]);
    expect(["/apple-icon.png", "/apps-guide", "/authors"].filter(blocked)).toEqual([]);
  });

  it.each([
    ["https://kongji.example", "https://kongji.example/tools"],
    ["https://kongji.example/", "https://kongji.example/tools"],
  ])("builds addresses on %s", (base, url) => {
    expect(pageUrl("/tools", base)).toBe(url);
    expect(siteUrl(base)).toBe("https://kongji.example");
  });
});
