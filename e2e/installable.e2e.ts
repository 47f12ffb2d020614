import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { type Browser, type BrowserContext, chromium, type Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  CHROMIUM_OPTIONS,
  freshEmail,
  launchChromium,
  NARROW,
  snapshot,
  WIDE,
} from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs } from "./support/householdApi";
import { type RunningServer, startServer } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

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

const PRIVATE = /\/(?:api\/v2|auth\/v1)(?:\/|$|\?)/;

interface Installed {
  context: BrowserContext;
  page: Page;
  /** Every answer to an /api/v2 or /auth/v1 request the page received, and whether the worker gave it. */
  privateAnswers: { url: string; fromWorker: boolean }[];
}

const CONTEXT = { viewport: WIDE, locale: "ko-KR", reducedMotion: "reduce" } as const;

/**
 * A signed-in person with a household, on /app once the worker controls it; in a
 * fresh window of the shared browser unless a context is given.
 */
async function installed(label: string, given?: BrowserContext): Promise<Installed> {
  const context = given ?? (await browser.newContext(CONTEXT));
  const page = context.pages()[0] ?? (await context.newPage());
  const privateAnswers: Installed["privateAnswers"] = [];
  page.on("response", (response) => {
    if (PRIVATE.test(response.url())) {
      privateAnswers.push({ url: response.url(), fromWorker: response.fromServiceWorker() });
    }
  });
  await signUpByEmail(page, server.origin, freshEmail(label), "correct-horse-7");
  await apiAs(server.origin, await storedAccessToken(page))("POST", "/household", {
    name: "우리집",
    timezone: Intl.DateTimeFormat().resolvedOptions().timeZone,
  });
  await page.goto(`${server.origin}/app`);
  // The first worker takes the open page once it has stored the whole export.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
    timeout: 60_000,
  });
  return { context, page, privateAnswers };
}

/** The address of every request kept in the page's caches, without its query (the revision). */
const cachedUrls = (page: Page) =>
  page.evaluate(async () => {
    const urls: string[] = [];
    for (const name of await caches.keys()) {
      for (const request of await (await caches.open(name)).keys()) {
        urls.push(request.url.replace(/\?.*$/, ""));
      }
    }
    return urls;
  });

describe("the installable app", () => {
  it("passes Chromium's install check, and its shortcut opens quick add", async () => {
    // Chromium offers no install in a private window, which is what a new context is.
    const profile = mkdtempSync(join(tmpdir(), "bilvaro-pwa-"));
    const { context, page } = await installed(
      "pwa-install",
      await chromium.launchPersistentContext(profile, { ...CHROMIUM_OPTIONS, ...CONTEXT }),
    );
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    expect(installabilityErrors).toEqual([]);
    const { errors } = await cdp.send("Page.getAppManifest");
    expect(errors).toEqual([]);

    // The window's title bar follows the page's own background in either scheme.
    const themeColors = await page
      .locator('meta[name="theme-color"]')
      .evaluateAll((metas) =>
        metas.map((m) => [m.getAttribute("media"), m.getAttribute("content")]),
      );
    expect(themeColors).toEqual([
      ["(prefers-color-scheme: light)", "#ffffff"],
      ["(prefers-color-scheme: dark)", "#141715"],
    ]);

    const manifest = await (await fetch(`${server.origin}/manifest.webmanifest`)).json();
    expect(manifest.display).toBe("standalone");
    const maskable = manifest.icons.filter(
      (icon: { purpose?: string }) => icon.purpose === "maskable",
    );
    expect(maskable.length).toBeGreaterThan(0);
    for (const icon of maskable) {
      const answer = await fetch(`${server.origin}${icon.src}`);
      expect(answer.headers.get("content-type")).toBe("image/png");
    }
    const shortcuts = new Map<string, string>(
      manifest.shortcuts.map((s: { name: string; url: string }) => [s.name, s.url]),
    );
    expect(shortcuts.get("내역")).toBe("/app/ledger");
    const quickAdd = shortcuts.get("기록하기");
    expect(quickAdd).toBeDefined();
    await page.goto(`${server.origin}${quickAdd}`);
    await page.getByRole("dialog", { name: "기록하기" }).waitFor();
    // The shortcut's parameter is gone, so a reload does not open the sheet again.
    expect(new URL(page.url()).search).toBe("");

    // The worker's script is fetched anew on every update check.
    const worker = await fetch(`${server.origin}/sw.js`);
    expect(worker.headers.get("content-type")).toMatch(/^text\/javascript/);
    expect(worker.headers.get("cache-control")).toBe("no-cache");
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  });

  it("opens the app's shell and the public pages offline, but never answers household data from a cache", async () => {
    const { context, page, privateAnswers } = await installed("pwa-offline");
    await page.getByRole("link", { name: "내역" }).first().waitFor();

    const cached = await cachedUrls(page);
    expect(cached).toEqual(
      expect.arrayContaining([
        `${server.origin}/app.html`,
        `${server.origin}/app/ledger.html`,
        `${server.origin}/guide.html`,
      ]),
    );
    expect(cached.filter((url) => PRIVATE.test(url))).toEqual([]);

    await context.setOffline(true);
    for (const path of ["/guide", "/app", "/app/ledger"]) {
      const answer = await page.goto(`${server.origin}${path}`);
      expect(answer?.status(), path).toBe(200);
      expect(answer?.fromServiceWorker(), path).toBe(true);
      if (path === "/guide") await page.getByRole("heading", { level: 1 }).waitFor();
    }
    // The ledger's page runs (the browser's error page would have neither): its frame,
    // or its own notice that the data could not be read, with a retry.
    await page
      .locator("main#main")
      .or(page.getByRole("button", { name: "다시 하기" }))
      .first()
      .waitFor();
    await snapshot(page, join(e2e.artifacts, "wide"), "offline-ledger");
    const offlineRead = await page.evaluate(() =>
      fetch("/api/v2/household").then(
        () => "answered",
        () => "failed",
      ),
    );
    expect(offlineRead).toBe("failed");

    await context.setOffline(false);
    await page.reload();
    await page.getByRole("link", { name: "내역" }).first().waitFor();
    expect(privateAnswers.length).toBeGreaterThan(0);
    expect(privateAnswers.filter((answer) => answer.fromWorker)).toEqual([]);
    expect((await cachedUrls(page)).filter((url) => PRIVATE.test(url))).toEqual([]);
    await context.close();
  });

  it("says quietly that a new version waits, and reloads under it when asked", async () => {
    const { context, page } = await installed("pwa-update");
    const workerFile = join(e2e.site, "sw.js");
    const original = readFileSync(workerFile, "utf8");
    const cases = [
      { folder: "wide", viewport: WIDE, colorScheme: "light" },
      { folder: "wide", viewport: WIDE, colorScheme: "dark" },
      { folder: "narrow", viewport: NARROW, colorScheme: "light" },
      { folder: "narrow", viewport: NARROW, colorScheme: "dark" },
    ] as const;
    try {
      for (const [index, { folder, viewport, colorScheme }] of cases.entries()) {
        await page.setViewportSize(viewport);
        await page.emulateMedia({ colorScheme });
        // A new deployment: the worker's script differs by a byte.
        writeFileSync(workerFile, `${original}\n// deployment ${index + 2}\n`);
        await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration?.update();
        });
        const prompt = page.getByRole("status").filter({ hasText: "새 버전이 있어요" });
        await prompt.waitFor();
        await snapshot(page, join(e2e.artifacts, folder), `update-prompt-${colorScheme}`);
        if (index < cases.length - 1) {
          // Without an answer the page stays on the version it started with.
          await prompt.waitFor({ state: "hidden", timeout: 15_000 });
          continue;
        }
        expect(
          await page.evaluate(
            async () => (await navigator.serviceWorker.getRegistration())?.waiting !== null,
          ),
        ).toBe(true);
        await page.evaluate(() => {
          (window as unknown as { stayed: boolean }).stayed = true;
        });
        await prompt.getByRole("button", { name: "새로고침" }).click();
        // A new page, controlled by the worker that was waiting: none waits any more.
        await page.waitForFunction(
          () => (window as unknown as { stayed?: boolean }).stayed === undefined,
        );
        await page.waitForFunction(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return registration?.waiting === null && navigator.serviceWorker.controller !== null;
        });
      }
    } finally {
      writeFileSync(workerFile, original);
    }
    await context.close();
  });
});
