import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, it } from "vitest";
import type { Category, Entry, FixedCost, Household } from "@/web/data/records";
import { dayKeyOf, monthKeyOf, shiftMonth } from "@/web/ledger/calendar";
import { computeHomeFigures } from "@/web/ui/home/homeFigures";
import { reportData } from "@/web/ui/reports/reportData";
import { launchChromium, WIDE } from "../../e2e/support/browser";
import { e2e } from "../../e2e/support/environment";
import { type RunningServer, startServer } from "../../e2e/support/server";
import { median, seedHousehold } from "./seed";

/**
 * The home and report screens of a household with 10,000 entries over five
 * months (2,000 a month): the month figures' computation time, and in Chromium
 * against the real server the time until each screen has painted its figures,
 * from navigation start and from the end of the last entries response the
 * screen waited for. Medians; a measurement, never a test: it asserts nothing
 * about speed and prints its table.
 */

const PER_MONTH = 2000;
const MONTHS = 5;
const ROUNDS = 5;

let server: RunningServer;
let browser: Browser;

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** Median milliseconds of `run` over `times` calls, after as many unmeasured ones to warm the JIT. */
function timeOf(run: () => unknown, times = 200): number {
  for (let i = 0; i < times; i += 1) run();
  const samples: number[] = [];
  for (let i = 0; i < times; i += 1) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

/** Ten expense categories and entries spread as the seeded household's are. */
function syntheticMonths(now: Date) {
  const categories: Category[] = Array.from({ length: 10 }, (_, i) => ({
    id: `c${i}`,
    name: `카테고리 ${i}`,
    icon: "tag",
    kind: "expense",
    budget: i % 3 === 0 ? 300_000 : null,
    order: i,
  }));
  const byMonth = new Map<string, Entry[]>();
  let id = 0;
  for (let back = 0; back < MONTHS; back += 1) {
    const month = shiftMonth(monthKeyOf(now), -back);
    const entries: Entry[] = [];
    for (let i = 0; i < PER_MONTH; i += 1) {
      id += 1;
      entries.push({
        id: `e${id}`,
        kind: id % 17 === 0 ? "income" : "expense",
        amount: 1000 + ((id * 7919) % 90_000),
        categoryId: id % 11 === 0 ? null : `c${id % 10}`,
        who: (["both", "me", "partner"] as const)[id % 3] ?? "both",
        date: `${month}-${String(1 + (i % 28)).padStart(2, "0")}`,
        fixedId: null,
        name: "점심",
        memo: "",
        recordedBy: "m1",
        time: null,
        original: null,
      });
    }
    byMonth.set(month, entries);
  }
  return { categories, byMonth };
}

function measureFigures(): string[] {
  const now = new Date();
  const household: Household = {
    id: "h1",
    name: "벤치",
    currency: "KRW",
    inviteCode: "ABCDEFGH",
    createdAt: dayKeyOf(now),
    monthlyBudget: 2_500_000,
    savingGoal: null,
    members: [],
  };
  const fixed: FixedCost[] = [];
  const { categories, byMonth } = syntheticMonths(now);
  const current = monthKeyOf(now);
  const entries = byMonth.get(current) ?? [];
  const previous = byMonth.get(shiftMonth(current, -1));
  const home = timeOf(() => computeHomeFigures({ household, entries, fixed, now }));
  const report = timeOf(() =>
    reportData({ month: current, now, household, categories, entries, previous, fixed }),
  );
  return [
    `| home figures of a ${PER_MONTH}-entry month (node) | ${home.toFixed(3)} ms |`,
    `| report figures of a ${PER_MONTH}-entry month and the month before (node) | ${report.toFixed(3)} ms |`,
  ];
}

/** Records in the page the moment the first element matching `selector` appears, and the frame after it. */
function watchFor(selector: string) {
  const w = window as unknown as { shownAt?: number; paintedAt?: number };
  new MutationObserver((_, observer) => {
    if (document.querySelector(selector)) {
      w.shownAt = performance.now();
      observer.disconnect();
      requestAnimationFrame(() => {
        w.paintedAt = performance.now();
      });
    }
  }).observe(document, { childList: true, subtree: true });
}

interface Round {
  painted: number;
  afterData: number;
}

async function oneRound(page: Page, path: string): Promise<Round> {
  await page.goto(`${server.origin}${path}`);
  await page.waitForFunction(() => (window as unknown as { paintedAt?: number }).paintedAt, null, {
    timeout: 60_000,
  });
  return page.evaluate(() => {
    const paintedAt = (window as unknown as { paintedAt: number }).paintedAt;
    const lastEntries = Math.max(
      0,
      ...performance
        .getEntriesByType("resource")
        .filter((entry) => /\/api\/v2\/entries\?/.test(entry.name))
        .map((entry) => (entry as PerformanceResourceTiming).responseEnd)
        .filter((end) => end <= paintedAt),
    );
    return { painted: paintedAt, afterData: paintedAt - lastEntries };
  });
}

describe("home and reports of a household with 10,000 entries", () => {
  beforeAll(async () => {
    server = await startServer({ program: e2e.server, port: e2e.port, site: e2e.site });
    browser = await launchChromium();
  });

  it("measures the month figures and the screens' first paint", async () => {
    const rows = measureFigures();
    const { storage } = await seedHousehold(browser, server, {
      perMonth: PER_MONTH,
      months: MONTHS,
    });
    const screens = [
      { name: "home, wide", path: "/app", viewport: WIDE, selector: "[data-kind]" },
      { name: "reports, wide", path: "/app/reports", viewport: WIDE, selector: "[data-report]" },
      {
        name: "ledger, wide (first rows)",
        path: "/app/ledger",
        viewport: WIDE,
        selector: "[data-row-id]",
      },
    ];
    for (const screen of screens) {
      const context = await browser.newContext({
        viewport: screen.viewport,
        locale: "ko-KR",
        storageState: JSON.parse(storage),
      });
      await context.addInitScript(watchFor, screen.selector);
      const page = await context.newPage();
      // The first load warms the browser's cache of the site's files; it is not counted.
      await oneRound(page, screen.path);
      const rounds: Round[] = [];
      for (let i = 0; i < ROUNDS; i += 1) rounds.push(await oneRound(page, screen.path));
      await context.close();
      const ms = (pick: (round: Round) => number) => `${median(rounds.map(pick)).toFixed(0)} ms`;
      rows.push(
        `| ${screen.name}: painted from navigation | ${ms((r) => r.painted)} |`,
        `| ${screen.name}: painted after the last entries response | ${ms((r) => r.afterData)} |`,
      );
    }
    const table = ["| measurement | median |", "| --- | ---: |", ...rows].join("\n");
    console.log(`\n${table}\n`);
    mkdirSync(e2e.artifacts, { recursive: true });
    writeFileSync(join(e2e.artifacts, "screens-bench.md"), `${table}\n`);
  }, 1_500_000);
});
