import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type AxeViolation, axeViolations } from "./support/axe";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { eventually } from "./support/eventually";
import { apiAs, dayKey, type HouseholdApi } from "./support/householdApi";
import { type RunningServer, startServer, writeBriefings } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

/**
 * axe-core on every signed-in screen of a couple's household with something in
 * every part (entries of each kind and owner, unsorted ones, budgets, a fixed
 * cost the server records by itself, a briefing), at both widths, light and
 * dark: no serious or critical violation of the WCAG 2.1 A/AA rules or axe's
 * best practices. Every screen is saved under the artifacts' a11y folder.
 */

const PASSWORD = "correct-horse-7";

const ROUTES = [
  "/app",
  "/app/ledger",
  "/app/ledger/expense",
  "/app/ledger/income",
  "/app/ledger/saving",
  "/app/ledger/sort",
  "/app/reports",
  "/app/briefing",
  "/app/settings",
  "/app/settings/categories",
  "/app/settings/fixed",
];

let server: RunningServer;
let browser: Browser;
/** The first partner's signed-in browser storage. */
let storage: string;

beforeAll(async () => {
  server = await startServer({
    program: e2e.server,
    port: e2e.port,
    site: e2e.site,
    // The automatic fixed cost due today is recorded within a second.
    args: ["--auto-record-interval=1"],
  });
  browser = await launchChromium();
  storage = await seededCouple();
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** Signs a new person up in a context of their own; answers the context and their API. */
async function signedUp(label: string) {
  const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), PASSWORD);
  return { context, api: apiAs(server.origin, await storedAccessToken(page)) };
}

/** A couple's household with something on every screen; answers the first partner's storage. */
async function seededCouple(): Promise<string> {
  const first = await signedUp("a11y-a");
  const second = await signedUp("a11y-b");
  const api: HouseholdApi = first.api;
  const household = await api<{ id: string; inviteCode: string }>("POST", "/household", {
    name: "우리집",
    monthlyBudget: 1_500_000,
  });
  await second.api("POST", "/household/join", { inviteCode: household.inviteCode });
  // Names as people give them, so initials and owner labels look as they would.
  await api("PATCH", "/me", { name: "민준" });
  await second.api("PATCH", "/me", { name: "서연" });
  await second.context.close();
  const me = (await api<{ me: { id: string } }>("GET", "/me")).me.id;
  const partner = (await second.api<{ me: { id: string } }>("GET", "/me")).me.id;
  const categories = new Map(
    (await api<{ id: string; name: string }[]>("GET", "/categories")).map((c) => [c.name, c.id]),
  );
  const food = categories.get("식비");
  expect(food).toBeDefined();
  await api("PATCH", `/categories/${food}`, { budget: 400_000 });

  const today = new Date();
  const lastWeek = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 8);
  const entries: Record<string, unknown>[] = [
    { name: "점심 김밥", amount: 8_000, categoryId: food, ownerId: me },
    { name: "라떼", amount: 5_500, categoryId: categories.get("카페/간식"), ownerId: partner },
    { name: "스타벅스", amount: 6_100, ownerId: partner },
    { name: "이마트 장보기", amount: 54_000, ownerId: null },
    { name: "편의점", amount: 4_200, ownerId: me },
    { kind: "income", name: "월급", amount: 3_000_000, ownerId: me },
    { kind: "income", name: "부업", amount: 250_000, ownerId: partner },
    { kind: "saving", name: "적금", amount: 300_000, ownerId: null },
    // The week the briefing tells about.
    { name: "영화", amount: 24_000, ownerId: null, date: dayKey(lastWeek) },
  ];
  for (const fields of entries) {
    await api("POST", "/entries", {
      kind: "expense",
      currency: "KRW",
      date: dayKey(today),
      ...fields,
    });
  }
  await api("POST", "/fixed", {
    name: "넷플릭스",
    amount: 17_000,
    currency: "KRW",
    frequency: "monthly",
    day: today.getDate(),
    ownerId: partner,
    categoryId: null,
    autoRecord: true,
  });
  await eventually(
    () =>
      api<{ name: string; fixedId?: string | null }[]>(
        "GET",
        `/entries?month=${dayKey(today).slice(0, 7)}`,
      ),
    (list) => list.some((e) => e.name === "넷플릭스" && e.fixedId),
  );
  writeBriefings(server, household.id);
  expect(await api<unknown[]>("GET", "/briefings")).not.toHaveLength(0);

  const state = JSON.stringify(await first.context.storageState());
  await first.context.close();
  return state;
}

/** Waits until the screen shows its content: no loading placeholder left in the main area. */
async function settled(page: Page): Promise<void> {
  await page.locator("#main").first().waitFor();
  await page.waitForLoadState("networkidle");
  await page.waitForFunction(() => !document.querySelector("[aria-busy='true']"));
}

/** One line for each offending element: the screen, the rule and where. */
const described = (screen: string, violations: AxeViolation[]) =>
  violations.flatMap((v) =>
    v.targets.map((target) => `${screen}: ${v.id} (${v.impact}) at ${target}: ${v.help}`),
  );

describe.each([
  { width: "wide", viewport: WIDE, colorScheme: "light" },
  { width: "narrow", viewport: NARROW, colorScheme: "light" },
  { width: "wide", viewport: WIDE, colorScheme: "dark" },
  { width: "narrow", viewport: NARROW, colorScheme: "dark" },
] as const)("signed-in screens, $width and $colorScheme", ({ width, viewport, colorScheme }) => {
  it("have no serious or critical accessibility violation", async () => {
    const shots = join(e2e.artifacts, "a11y", `${width}-${colorScheme}`);
    const context = await browser.newContext({
      viewport,
      locale: "ko-KR",
      colorScheme,
      reducedMotion: "reduce",
      storageState: JSON.parse(storage),
    });
    const page = await context.newPage();
    const found: string[] = [];
    const check = async (screen: string) => {
      await snapshot(page, shots, screen);
      found.push(...described(screen, await axeViolations(page)));
    };
    for (const route of ROUTES) {
      await page.goto(`${server.origin}${route}`);
      await settled(page);
      await check(route.slice(1).replaceAll("/", "-"));
    }
    // One open sheet: quick add over home.
    await page.goto(`${server.origin}/app`);
    await settled(page);
    await page.keyboard.press("Control+k");
    await page.getByRole("dialog", { name: "기록하기" }).waitFor();
    await check("app-quick-add");
    await context.close();
    expect(found).toEqual([]);
  }, 180_000);
});
