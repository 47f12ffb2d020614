import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, dayKey, type HouseholdApi } from "./support/householdApi";
import { type RunningServer, startServer } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

const PASSWORD = "correct-horse-7";
const BUDGET = 1_000_000;
const RENT = 300_000;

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

const TODAY = new Date();
const TODAY_KEY = dayKey(TODAY);
const M = TODAY.getMonth() + 1;
const DAYS = new Date(TODAY.getFullYear(), M, 0).getDate();
const FIRST = `${TODAY_KEY.slice(0, 7)}-01`;
// The browser and the household share the machine's zone, so both agree on "today".
const ZONE = Intl.DateTimeFormat().resolvedOptions().timeZone;
// An expense earlier in the month; on the 1st there is no earlier day, so none.
const EARLIER = TODAY.getDate() > 1 ? 40_000 : 0;
const SPENT = 15_500 + EARLIER;
const won = (n: number) => `${n.toLocaleString("en-US")}원`;

interface Household {
  page: Page;
  api: HouseholdApi;
}

/** A signed-in person with a household of their own, on a page of the given size. */
async function household(
  viewport: typeof WIDE,
  label: string,
  body: Record<string, unknown>,
): Promise<Household> {
  const context = await browser.newContext({ viewport, locale: "ko-KR", reducedMotion: "reduce" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), PASSWORD);
  const api = apiAs(server.origin, await storedAccessToken(page));
  await api("POST", "/household", { name: "우리집", timezone: ZONE, ...body });
  return { page, api };
}

/**
 * A month with a budget: two expenses today (one unsorted), an earlier one, an
 * income, and a monthly rent. Answers the rent still due this month and
 * whether it counts as paid, which the server's answer for it decides.
 */
async function seedMonth(api: HouseholdApi): Promise<{ due: number; paid: boolean }> {
  const categories = new Map(
    (await api<{ id: string; name: string }[]>("GET", "/categories")).map((c) => [c.name, c.id]),
  );
  const add = (fields: Record<string, unknown>) =>
    api("POST", "/entries", { kind: "expense", currency: "KRW", date: TODAY_KEY, ...fields });
  await add({ name: "점심 김밥", amount: 12_000, categoryId: categories.get("식비") });
  await add({ name: "편의점", amount: 3_500 });
  if (EARLIER) {
    await add({
      name: "첫날 장보기",
      amount: EARLIER,
      categoryId: categories.get("식비"),
      date: FIRST,
    });
  }
  await add({ kind: "income", name: "월급", amount: 3_000_000 });
  const rentDay = Math.min(28, TODAY.getDate() + 3);
  const rent = await api<{ nextDate: string; paidThisMonth?: boolean }>("POST", "/fixed", {
    name: "월세",
    amount: RENT,
    currency: "KRW",
    frequency: "monthly",
    day: rentDay,
    ownerId: null,
    categoryId: null,
    autoRecord: false,
  });
  const dueThisMonth =
    rent.nextDate >= TODAY_KEY && rent.nextDate.slice(0, 7) === FIRST.slice(0, 7);
  const paid = rent.paidThisMonth === true;
  return { due: dueThisMonth && !paid ? RENT : 0, paid };
}

/** Waits for the hero amount as assistive technology reads it (the reels are hidden from it). */
const hero = (page: Page, amount: number) =>
  page.getByText(won(amount), { exact: true }).first().waitFor();

describe("home on a wide window", () => {
  it("shows the month's figures, today's rows and the next fixed cost, and follows a quick add", async () => {
    const { page, api } = await household(WIDE, "home-wide", { monthlyBudget: BUDGET });
    const { due, paid } = await seedMonth(api);
    const shots = join(e2e.artifacts, "home-wide");
    await page.goto(`${server.origin}/app`);

    const spent = SPENT;
    const left = BUDGET - spent - due;
    await page.getByText(`${M}월 남은 돈`).waitFor();
    await hero(page, left);
    await page
      .getByText(`${DAYS - TODAY.getDate()}일`, { exact: true })
      .first()
      .waitFor();
    expect(await page.getByRole("link", { name: `지출 ${won(spent)}` }).count()).toBe(1);
    expect(await page.getByRole("link", { name: `수입 ${won(3_000_000)}` }).count()).toBe(1);
    expect(await page.getByRole("link", { name: `저축 ${won(0)}` }).count()).toBe(1);
    const chart = page.getByRole("img", { name: new RegExp(`^${M}월 날짜별 지출\\.`) });
    expect(await chart.getAttribute("aria-label")).toMatch(
      new RegExp(`오늘 ${won(15_500)} 하루 한도 [\\d,]+원$`),
    );

    const today = page.getByRole("region", { name: "오늘" });
    // The month's list order (newest first), then the unsorted count as a link to the inbox.
    expect(await today.getByRole("link").allTextContents()).toEqual([
      "정리 1",
      expect.stringMatching(/^편의점.*-3,500$/),
      expect.stringMatching(/^점심 김밥.*-12,000$/),
    ]);
    expect(await today.getByRole("link", { name: "정리 1" }).getAttribute("href")).toBe(
      "/app/ledger/sort",
    );
    expect(await today.textContent()).toContain("15,500");
    const fixed = page.getByRole("region", { name: paid ? "고정비" : /^\d+일$/ });
    await fixed.getByRole("link", { name: `고정비 1개 중 ${paid ? 1 : 0}개 냄` }).waitFor();
    expect(await fixed.getByRole("link", { name: /월세/ }).count()).toBe(paid ? 0 : 1);
    await snapshot(page, shots, "home");

    // A quick add reaches today's rows and the figures at once.
    await page.getByRole("button", { name: /^기록/ }).click();
    const line = page.getByRole("dialog", { name: "기록하기" }).getByRole("textbox", {
      name: "한 줄 기록",
    });
    await line.fill("커피 4500");
    await line.press("Enter");
    await today.getByRole("link", { name: /커피/ }).waitFor();
    await hero(page, left - 4_500);
    expect(await page.getByRole("link", { name: `지출 ${won(spent + 4_500)}` }).count()).toBe(1);

    // The figures lead to their lists.
    await page.getByRole("link", { name: `지출 ${won(spent + 4_500)}` }).click();
    await page.waitForURL("**/app/ledger/expense");
  });

  it("without a budget or anything recorded: money spent, the budget link and the record button", async () => {
    const { page } = await household(WIDE, "home-empty", {});
    await page.goto(`${server.origin}/app`);
    await page.getByText(`${M}월 쓴 돈`).waitFor();
    await hero(page, 0);
    expect(await page.getByRole("link", { name: "예산 정하기" }).getAttribute("href")).toBe(
      "/app/settings/categories",
    );
    expect(await page.getByRole("img", { name: /하루 한도/ }).count()).toBe(0);
    await page.getByText("오늘은 아직 쓴 내역이 없어요").waitFor();
    await page.getByText("고정비를 한 번만 등록해 두세요").waitFor();
    expect(await page.getByRole("link", { name: "고정비 추가" }).getAttribute("href")).toBe(
      "/app/settings/fixed",
    );
    await snapshot(page, join(e2e.artifacts, "home-wide"), "home-empty");

    await page.getByRole("region", { name: "오늘" }).getByRole("button", { name: "기록" }).click();
    await page.getByRole("dialog", { name: "기록하기" }).waitFor();
  });
});

describe("home on a narrow window", () => {
  it("shows the hero with the daily limit, the flow, the tiles and the sorting banner, and reaches settings and notifications", async () => {
    const { page, api } = await household(NARROW, "home-narrow", { monthlyBudget: BUDGET });
    const { due } = await seedMonth(api);
    const shots = join(e2e.artifacts, "home-narrow");
    await page.goto(`${server.origin}/app`);

    await page.getByText(`${M}월 남은 돈`).waitFor();
    await hero(page, BUDGET - SPENT - due);
    const limit = page.getByTitle("하루에 쓸 수 있는 돈");
    expect(await limit.textContent()).toMatch(/^하루 [\d,]+$/);
    const flow = page.getByRole("img", { name: /^이번 달 지출 흐름\./ });
    expect(await flow.getAttribute("aria-label")).toMatch(
      new RegExp(`^이번 달 지출 흐름\\. 오늘 ${won(15_500)}\\. 하루 [\\d,]+원$`),
    );
    for (const [name, href] of [
      ["지출", "/app/ledger/expense"],
      ["수입", "/app/ledger/income"],
      ["저축", "/app/ledger/saving"],
      ["고정비", "/app/settings/fixed"],
    ]) {
      const tile = page.getByRole("link", { name: new RegExp(`^${name}`) });
      expect(await tile.getAttribute("href")).toBe(href);
    }
    await page.getByRole("link", { name: /정리할 내역 1건/ }).waitFor();
    await snapshot(page, shots, "home");

    // The bell opens the notifications over the whole window; Back returns.
    await page.getByRole("button", { name: /^알림/ }).click();
    await page.getByRole("button", { name: "모두 읽음" }).waitFor();
    await snapshot(page, shots, "notifications");
    await page.getByRole("button", { name: "뒤로" }).click();
    await page.getByText(`${M}월 남은 돈`).waitFor();

    // The initials lead to the settings, whose back button leads home again.
    await page.getByRole("link", { name: /설정:/ }).click();
    await page.waitForURL("**/app/settings");
    await page.getByRole("link", { name: "뒤로" }).click();
    await page.waitForURL((url) => url.pathname === "/app");

    await page.getByRole("link", { name: /정리할 내역 1건/ }).click();
    await page.waitForURL("**/app/ledger/sort");

    // English and dark, for the screenshots.
    await page.emulateMedia({ colorScheme: "dark" });
    await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
    await page.goto(`${server.origin}/app`);
    await page.getByText("Left in").waitFor();
    await snapshot(page, shots, "home-en-dark");
  });
});
