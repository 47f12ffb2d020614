import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, it } from "vitest";
import { freshEmail, launchChromium, WIDE } from "../../e2e/support/browser";
import { e2e } from "../../e2e/support/environment";
import { apiAs, dayKey, type HouseholdApi } from "../../e2e/support/householdApi";
import { type RunningServer, startServer } from "../../e2e/support/server";
import { signUpByEmail, storedAccessToken } from "../../e2e/support/signInForm";

/**
 * The month ledger with a long month beside a short one, in Chromium against
 * the real server: time to the first rows (from navigation start, and from the
 * moment the month's last page of entries arrived) and time to apply a search
 * filter (from the input event to the frame after the list changed). Medians of
 * ROUNDS page loads per case. A measurement, never a test: it asserts nothing
 * about speed and prints its table.
 */

const ROUNDS = 5;
const NAMES = [
  "점심 김밥",
  "라떼",
  "택시",
  "이마트 장보기",
  "서점",
  "편의점",
  "주유",
  "약국",
  "빵집",
  "영화",
];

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

/** A signed-up person with a household whose current month holds `count` entries. */
async function householdWith(count: number): Promise<{ storage: string; api: HouseholdApi }> {
  const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(`bench-${count}`), "correct-horse-7");
  const api = apiAs(server.origin, await storedAccessToken(page));
  await api("POST", "/household", { name: "벤치" });
  const today = new Date();
  const days = today.getDate();
  let next = 0;
  async function worker() {
    while (next < count) {
      const i = next++;
      const day = new Date(today.getFullYear(), today.getMonth(), 1 + (i % days));
      await api("POST", "/entries", {
        kind: i % 17 === 0 ? "income" : "expense",
        name: NAMES[i % NAMES.length],
        amount: 1000 + ((i * 7919) % 90_000),
        currency: "KRW",
        date: dayKey(day),
      });
    }
  }
  const started = Date.now();
  await Promise.all(Array.from({ length: 8 }, worker));
  console.log(`seeded ${count} entries in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  const storage = JSON.stringify(await context.storageState());
  await context.close();
  return { storage, api };
}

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

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
};

describe("month ledger, 2,000 entries beside 50", () => {
  it("measures first rows and a search filter", async () => {
    const rows: string[] = [];
    for (const count of [50, 2000]) {
      const { storage } = await householdWith(count);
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
