import { readdirSync } from "node:fs";
import { join, relative } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { type RunningServer, startServer } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

interface Violation {
  page: string;
  directive: string;
  blocked: string;
  sample: string;
}

let server: RunningServer;
let browser: Browser;

beforeAll(async () => {
  server = await startServer({ program: e2e.server, port: e2e.port, site: e2e.site });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** Every page of the export, as the address a browser asks for ("app/ledger.html" → "/app/ledger"). */
function exportedPages(): string[] {
  const pages: string[] = [];
  const visit = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) visit(path);
      else if (entry.name.endsWith(".html")) {
        const address = `/${relative(e2e.site, path).replace(/\.html$/, "")}`;
        pages.push(address === "/index" ? "/" : address.replace(/\/index$/, ""));
      }
    }
  };
  visit(e2e.site);
  return pages.sort();
}

/**
 * A window that records every Content-Security-Policy violation of every document it
 * shows, by the browser's own event and by its console report. Google's scripts are kept
 * out, as in the sign-in tests.
 */
async function watchedContext(): Promise<{
  context: BrowserContext;
  page: Page;
  violations: Violation[];
}> {
  const violations: Violation[] = [];
  const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
  await context.route("https://accounts.google.com/**", (route) => route.abort());
  await context.exposeBinding("__reportViolation", (_source, v: Violation) => {
    violations.push(v);
  });
  await context.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (event) => {
      const report = (window as unknown as { __reportViolation(v: unknown): void })
        .__reportViolation;
      report({
        page: location.pathname,
        directive: event.violatedDirective,
        blocked: event.blockedURI,
        sample: event.sample,
      });
    });
  });
  context.on("console", (message) => {
    if (message.type() === "error" && /Content Security Policy/i.test(message.text())) {
      violations.push({
        page: message.page()?.url() ?? "",
        directive: "console",
        blocked: "",
        sample: message.text(),
      });
    }
  });
  const page = await context.newPage();
  return { context, page, violations };
}

/**
 * Opens every exported page in turn, each in a tab of its own, and waits until each has
 * settled: a page still moving on by itself (the end of a sign-up, say) cannot cut the
 * next visit short.
 */
async function visitAll(context: BrowserContext, pages: string[]): Promise<void> {
  for (const path of pages) {
    const page = await context.newPage();
    const response = await page.goto(`${server.origin}${path}`, { waitUntil: "networkidle" });
    expect(response?.status(), path).toBe(200);
    const headers = response?.headers() ?? {};
    expect(headers["x-frame-options"], path).toBe("DENY");
    expect(headers["referrer-policy"], path).toBe("strict-origin-when-cross-origin");
    expect(headers["content-security-policy"], path).toMatch(/script-src 'self' .*'sha256-/);
    await page.waitForLoadState("networkidle");
    await page.close();
  }
}

describe("the exported pages run under their Content-Security-Policy", () => {
  const pages = exportedPages();
  // Every page is opened in a tab of its own, so the time allowed grows with the export.
  const visitAllTimeout = 60_000 + pages.length * 5_000;

  it("finds the pages of the export", () => {
    for (const known of ["/", "/login", "/onboarding", "/app", "/app/ledger", "/invite"]) {
      expect(pages).toContain(known);
    }
  });

  it(
    "signed out, no page meets a violation",
    async () => {
      const { context, page, violations } = await watchedContext();
      await visitAll(context, pages);
      expect(violations).toEqual([]);

      // The watch itself works: a script the page did not ship is refused and reported.
      await page.goto(`${server.origin}/login`, { waitUntil: "networkidle" });
      await page.addScriptTag({ content: "window.__injected = true;" }).catch(() => {});
      // Both reports arrive: the browser's event and its console line.
      await expect
        .poll(() => violations.map((v) => v.directive).sort())
        .toEqual(["console", expect.stringMatching(/^script-src/)]);
      expect(await page.evaluate(() => "__injected" in window)).toBe(false);
      await context.close();
    },
    visitAllTimeout,
  );

  it(
    "signed in with a household, no page meets a violation",
    async () => {
      const { context, page, violations } = await watchedContext();
      await signUpByEmail(page, server.origin, freshEmail("policy"), "correct-horse-7");
      const token = await storedAccessToken(page);
      const created = await fetch(`${server.origin}/api/v2/household`, {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
        body: JSON.stringify({ name: "우리집", monthlyBudget: 2000000 }),
      });
      expect(created.status).toBe(200);
      await visitAll(context, pages);
      // The pages drew their screens: the app's own scripts ran.
      await page.goto(`${server.origin}/app/ledger`, { waitUntil: "networkidle" });
      await expect.poll(() => page.locator("main").count()).toBeGreaterThan(0);
      expect(violations).toEqual([]);
      await context.close();
    },
    visitAllTimeout,
  );
});
