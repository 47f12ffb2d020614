import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";

/**
 * scripts/finish-site.mjs run as the build runs it, on a small export shaped like
 * the framework's: script tags, a script preload, the chunk list and the streamed
 * page data, beside our own inline scripts.
 */

const FINISHER = join(import.meta.dirname, "finish-site.mjs");
const THEME = '<script>try{var t=localStorage.getItem("bv:theme")}catch(e){}</script>';
const REDIRECT =
  '<script>(function(){if(window.isDesktopHost===true)location.replace("/app")})();</script>';

function frameworkPage(body: string): string {
  return [
    '<!DOCTYPE html><html lang="ko"><head><meta charSet="utf-8"/>',
    '<link rel="stylesheet" href="/_next/static/chunks/site.css" data-precedence="next"/>',
    '<link rel="preload" as="script" fetchPriority="low" href="/_next/static/chunks/runtime.js"/>',
    '<script src="/_next/static/chunks/main.js" async=""></script>',
    '<title>콩지</title><meta name="description" content="둘이 쓰는 가계부"/>',
    THEME,
    '<script src="/_next/static/chunks/polyfills.js" noModule=""></script></head><body>',
    body,
    '<script id="_R_">(globalThis["TURBOPACK"] || (globalThis["TURBOPACK"] = [])).push({"otherChunks":[]});</script>',
    '<script src="/_next/static/chunks/runtime.js" async=""></script>',
    "<script>(self.__next_f=self.__next_f||[]).push([0])</script>",
    '<script>self.__next_f.push([1,"0:{\\"P\\":null}\\n"])</script>',
    "</body></html>",
  ].join("");
}

const FILES: Record<string, string> = {
  "index.html": frameworkPage(`<main>${REDIRECT}<h1>콩지</h1><div data-preview=""></div></main>`),
  "index.txt": "payload",
  "__next._tree.txt": "payload",
  "features/budget.html": frameworkPage("<main><h1>예산</h1></main>"),
  "features/budget.txt": "payload",
  "features/budget/__next.features.budget.__PAGE__.txt": "payload",
  "login.html": frameworkPage("<main><h1>로그인</h1></main>"),
  "login.txt": "payload",
  "404.html": frameworkPage("<main>404</main>"),
};

describe("finishing the export", () => {
  const out = mkdtempSync(join(tmpdir(), "finish-site-"));
  afterAll(() => rmSync(out, { recursive: true, force: true }));

  it("strips the framework from script-free pages, keeps our scripts and adds the page's own", () => {
    for (const [path, content] of Object.entries(FILES)) {
      mkdirSync(dirname(join(out, path)), { recursive: true });
      writeFileSync(join(out, path), content);
    }
    const run = spawnSync(process.execPath, [FINISHER, "--out", out], { encoding: "utf8" });
    expect(run.stderr).toBe("");
    expect(run.status).toBe(0);
    expect(run.stdout).toContain("2 script-free pages");

    const home = readFileSync(join(out, "index.html"), "utf8");
    const budget = readFileSync(join(out, "features/budget.html"), "utf8");
    for (const page of [home, budget]) {
      expect(page).not.toMatch(/chunks\/[\w-]+\.js/);
      expect(page).not.toContain("__next_f");
      expect(page).not.toContain("TURBOPACK");
      expect(page).toContain('<link rel="stylesheet" href="/_next/static/chunks/site.css"');
      expect(page).toContain(THEME);
      expect(page).toContain('<meta name="description" content="둘이 쓰는 가계부"/>');
    }
    // The redirect still comes before the page's own script, which closes the body.
    expect(home).toContain(REDIRECT);
    const own = [...home.matchAll(/<script src="([^"]+)" defer><\/script>/g)].map((m) => m[1]);
    expect(own).toHaveLength(1);
    expect(own[0]).toMatch(/^\/_next\/static\/site\/startPreview-[0-9a-f]{12}\.js$/);
    expect(home.indexOf(REDIRECT)).toBeLessThan(home.indexOf(own[0] as string));
    expect(home).toMatch(/<\/script><\/body><\/html>$/);
    const bundle = readFileSync(join(out, (own[0] as string).slice(1)), "utf8");
    expect(bundle).toContain("data-preview");
    expect(bundle).not.toMatch(/\bimport\b|\brequire\(/);
    expect(budget).not.toContain("<script src=");

    // A link to a finished page finds no payload and loads the page whole.
    for (const path of ["index.txt", "__next._tree.txt", "features/budget.txt"]) {
      expect(existsSync(join(out, path)), path).toBe(false);
    }
    expect(existsSync(join(out, "features/budget/__next.features.budget.__PAGE__.txt"))).toBe(
      false,
    );

    // The sign-in and not-found pages keep the framework untouched.
    for (const path of ["login.html", "login.txt", "404.html"]) {
      expect(readFileSync(join(out, path), "utf8"), path).toBe(FILES[path]);
    }
  });
});
