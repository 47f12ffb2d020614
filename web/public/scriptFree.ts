/**
 * Pages of the public site that ship without the framework's client runtime: the
 * export keeps their HTML and styles, our own inline scripts (theme before paint,
 * the start page's redirect) and at most one small script of their own, and drops
 * the framework's script tags and inline page data (scripts/finish-site.mjs).
 * Every public page is listed here. "*" matches one path segment, "**" any number, none included, so a
 * new guide below /guide is covered without a change here.
 *
 * This file imports nothing: the build step loads it directly with Node.
 */
export const SCRIPT_FREE_ROUTES: readonly string[] = [
  "/",
  "/faq",
  "/privacy",
  "/features/*",
  "/for/*",
  "/guide/**",
  "/templates/**",
  "/tools",
  "/tools/**",
];

/**
 * The script a script-free page loads after its content, by route: a source file
 * below the project root, bundled on its own at build time.
 */
export const PAGE_SCRIPTS: Readonly<Record<string, string>> = {
  "/": "web/public/preview/startPreview.ts",
  "/tools/daily-budget": "web/public/tools/startDailyBudget.ts",
  "/tools/split-calculator": "web/public/tools/startSplitCalculator.ts",
};

/** Whether a route's pattern ("/features/**") matches a route ("/features/budget"). */
export function routeMatches(pattern: string, route: string): boolean {
  const want = pattern.split("/").filter(Boolean);
  const have = route.split("/").filter(Boolean);
  const match = (w: number, h: number): boolean => {
    if (w === want.length) return h === have.length;
    if (want[w] === "**") {
      for (let skip = h; skip <= have.length; skip++) if (match(w + 1, skip)) return true;
      return false;
    }
    if (h === have.length) return false;
    return (want[w] === "*" || want[w] === have[h]) && match(w + 1, h + 1);
  };
  return match(0, 0);
}

export function isScriptFree(route: string): boolean {
  return SCRIPT_FREE_ROUTES.some((pattern) => routeMatches(pattern, route));
}
