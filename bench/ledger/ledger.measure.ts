import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, it } from "vitest";
import { launchChromium, WIDE } from "../../e2e/support/browser";
import { e2e } from "../../e2e/support/environment";
import { type RunningServer, startServer } from "../../e2e/support/server";
import { median, seedHousehold } from "./seed";

/**
 * The month ledger with a long month beside a short one, in Chromium against
 * the real server: time to the first rows (from navigation start, and from the
 * moment the month's last page of entries arrived) and time to apply a search
 * filter (from the input event to the frame after the list changed). Medians of
 * ROUNDS page loads per case. A measurement, never a test: it asserts nothing
 * about speed and prints its table.
 */

const ROUNDS = 5;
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

/** Marks in the page the moment the first ledger row appears. */
function watchFirstRow() {
  const w = window as unknown as { firstRowAt?: number };
  new MutationObserver((_, observer) => {
    if (document.querySelector("[data-row-id]")) {
      w.firstRowAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
}

interface Round {
  firstRows: number;
  afterData: number;
  filter: number;
}

async function oneRound(page: Page, query: string): Promise<Round> {
  await page.goto(`${server.origin}/app/ledger`);
  await page.waitForSelector("[data-row-id]", { timeout: 60_000 });
  const load = await page.evaluate(() => {
    const firstRowAt = (window as unknown as { firstRowAt: number }).firstRowAt;
    const lastPage = Math.max(
      ...performance
        .getEntriesByType("resource")
        .filter((entry) => /\/api\/v2\/entries\?(.*&)?month=/.test(entry.name))
        .map((entry) => (entry as PerformanceResourceTiming).responseEnd),
    );
    return { firstRows: firstRowAt, afterData: firstRowAt - lastPage };
  });
  const filter = await page.evaluate(
    (text) =>
      new Promise<number>((resolve) => {
        const input = document.querySelector<HTMLInputElement>('input[type="search"]');
        const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
        if (!input || !setValue) throw new Error("no search field");
        // Applied once every drawn row is a match (wide rows are named by the entry's name).
        const applied = () =>
          [...document.querySelectorAll("[data-row-id]")].every(
            (row) => row.getAttribute("aria-label") === text,
          );
        const start = performance.now();
        setValue.call(input, text);
        input.dispatchEvent(new Event("input", { bubbles: true }));
        const check = () => {
          if (applied()) {
            requestAnimationFrame(() => resolve(performance.now() - start));
          } else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    query,
  );
  return { ...load, filter };
}

describe("month ledger, 2,000 entries beside 50", () => {
  it("measures first rows and a search filter", async () => {
    const rows: string[] = [];
    for (const count of [50, 2000]) {
      const { storage } = await seedHousehold(browser, server, { perMonth: count });
      const context = await browser.newContext({
        viewport: WIDE,
        locale: "ko-KR",
        storageState: JSON.parse(storage),
      });
      await context.addInitScript(watchFirstRow);
      const page = await context.newPage();
      const rounds: Round[] = [];
      // The first load warms the browser's cache of the site's files; it is not counted.
      await oneRound(page, "택시");
      for (let i = 0; i < ROUNDS; i += 1) rounds.push(await oneRound(page, "택시"));
      await context.close();
      const ms = (pick: (round: Round) => number) => `${median(rounds.map(pick)).toFixed(0)} ms`;
      rows.push(
        `| ${count} entries | ${ms((r) => r.firstRows)} | ${ms((r) => r.afterData)} | ${ms((r) => r.filter)} |`,
      );
    }
    const table = [
      "| month | first rows (from navigation) | first rows after the last page of entries | search filter applied |",
      "| --- | ---: | ---: | ---: |",
      ...rows,
    ].join("\n");
    console.log(`\n${table}\n`);
    mkdirSync(e2e.artifacts, { recursive: true });
    writeFileSync(join(e2e.artifacts, "ledger-bench.md"), `${table}\n`);
  }, 1_500_000);
});
