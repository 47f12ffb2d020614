import { SITE_URL } from "@/web/data/buildSettings";

export { isScriptFree, SCRIPT_FREE_ROUTES } from "./scriptFree";

/**
 * Every public page there is, as its route. The sitemap lists exactly these; a
 * test holds the list to the pages under app/.
 */
export const PUBLIC_PAGES = [
  "/",
  "/faq",
  "/privacy",
  "/features/briefing",
  "/features/budget",
  "/features/fixed-costs",
  "/features/quick-add",
  "/features/who-spent",
  "/for/couples",
  "/for/dual-income",
  "/for/newlyweds",
  "/guide",
  "/guide/choose-app",
  "/guide/date-account",
  "/guide/dual-income-split",
  "/guide/fixed-costs",
  "/guide/keep-writing",
  "/guide/money-methods",
  "/guide/monthly-budget",
  "/guide/newlywed-living-cost",
  "/guide/topic/budget",
  "/guide/topic/choosing-app",
  "/guide/topic/fixed-costs",
  "/guide/topic/living-cost",
  "/guide/topic/money-methods",
  "/guide/topic/writing",
  "/templates/budget-sheet",
  "/tools",
  "/tools/daily-budget",
  "/tools/split-calculator",
] as const;

/**
 * Addresses search engines are asked to leave alone: the signed-in app, sign-in,
 * joining. "$" ends a rule ("/app$" would otherwise also cover "/apple-icon.png").
 */
export const NOT_INDEXED = [
  "/app$",
  "/app/",
  "/login",
  "/auth/",
  "/onboarding",
  "/invite",
] as const;

/** The site's own address without a trailing "/". */
export function siteUrl(base: string = SITE_URL): string {
  return base.endsWith("/") ? base.slice(0, -1) : base;
}

/** A route's full address on the public site ("/" is the site itself, with its slash). */
export function pageUrl(route: string, base: string = SITE_URL): string {
  return `${siteUrl(base)}${route}`;
}
