import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, type HouseholdApi } from "./support/householdApi";
import { type RunningServer, startServer } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

const PASSWORD = "correct-horse-7";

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

interface WireBriefing {
  id: string;
  helpful: boolean | null;
  actions: { id: string; done: boolean }[];
}

/** A SQL text literal. */
const text = (value: string) => `'${value.replaceAll("'", "''")}'`;

/**
 * Stores a briefing for the whole household straight into the server's
 * database, as the server's own writer stores them: the API only reads
 * briefings and records what the reader does with them. Written on Saturday
 * 12 December 2026 at 09:00 in Seoul.
 */
function storeBriefing(
  householdId: string,
  briefing: { label: string; writtenAt: string; cafeId: string; withActions: boolean },
): string {
  const id = randomUUID();
  const paragraphs = JSON.stringify([
    {
      parts: [
        { text: "이번 주 둘이 쓴 돈은 " },
        { text: "182,000원", strong: true },
        { text: "이에요." },
      ],
      evidence: { label: "내역", target: { screen: "ledger" } },
    },
    {
      parts: [{ text: "카페에 " }, { text: "42,000원", strong: true }, { text: "을 썼어요." }],
      evidence: { label: "어딘가", target: { screen: "nowhere" } },
    },
  ]);
  const micros = Date.parse(briefing.writtenAt) * 1000;
  const statements = [
    `INSERT INTO briefings (id, household_id, user_id, kind, label, written_at, paragraphs) VALUES (${text(id)}, ${text(householdId)}, NULL, 'week', ${text(briefing.label)}, ${micros}, ${text(paragraphs)})`,
  ];
  if (briefing.withActions) {
    const payload = JSON.stringify({ categoryId: briefing.cafeId, amount: 150_000 });
    statements.push(
      `INSERT INTO briefing_actions (briefing_id, household_id, id, position, icon, text, cta, is_primary, kind, payload) VALUES (${text(id)}, ${text(householdId)}, 'cafe budget', 0, 'cafe', '카페 예산을 150,000원으로 정해요', '예산 정하기', 1, 'setCategoryBudget', ${text(payload)})`,
      `INSERT INTO briefing_actions (briefing_id, household_id, id, position, icon, text, cta, is_primary, kind, payload) VALUES (${text(id)}, ${text(householdId)}, 'sort', 1, 'list', '분류하지 않은 내역을 정리해요', '정리하기', 0, 'openSort', NULL)`,
    );
  }
  execFileSync("sqlite3", [join(server.data, "bilvaro.db")], {
    input: `${statements.join(";\n")};\n`,
  });
  return id;
}

/** A signed-up household of one with the default categories, on the briefing screen's route. */
async function household(viewport: typeof WIDE, label: string) {
  const context = await browser.newContext({
    viewport,
    locale: "ko-KR",
    timezoneId: "Asia/Seoul",
    reducedMotion: "reduce",
  });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), PASSWORD);
  const api = apiAs(server.origin, await storedAccessToken(page));
  const created = await api<{ id: string }>("POST", "/household", {
    name: "우리집",
    monthlyBudget: 1_000_000,
  });
  const categories = await api<{ id: string; name: string; budget: number | null }[]>(
    "GET",
    "/categories",
  );
  const cafeId = categories.find((c) => c.name === "카페/간식")?.id ?? "";
  expect(cafeId).not.toBe("");
  return { page, api, householdId: created.id, cafeId };
}

const cafeBudget = async (api: HouseholdApi, cafeId: string) =>
  (await api<{ id: string; budget: number | null }[]>("GET", "/categories")).find(
    (c) => c.id === cafeId,
  )?.budget;

const stored = async (api: HouseholdApi, id: string) =>
  (await api<WireBriefing[]>("GET", "/briefings")).find((b) => b.id === id);

/** Reloads in English and dark, and back. */
async function englishDark(page: Page, folder: string, name: string, ready: string) {
  await page.emulateMedia({ colorScheme: "dark" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
  await page.reload();
  await page.getByText(ready).first().waitFor();
  await snapshot(page, folder, name);
  await page.emulateMedia({ colorScheme: "light" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "ko"));
}

describe("the briefing screen on a wide window", () => {
  it("says when the first comes, then sets a suggested budget, marks it done and rates the briefing", async () => {
    const { page, api, householdId, cafeId } = await household(WIDE, "briefing-wide");
    const shots = join(e2e.artifacts, "wide");
    await page.goto(`${server.origin}/app/briefing`);
    await page.getByText("아직 브리핑이 없어요").waitFor();
    await snapshot(page, shots, "briefing-empty");

    const id = storeBriefing(householdId, {
      label: "12월 첫째 주",
      writtenAt: "2026-12-12T00:00:00Z",
      cafeId,
      withActions: true,
    });
    await page.reload();
    const article = page.getByRole("article");
    await article.getByRole("heading", { name: "12월 첫째 주" }).waitFor();
    await article.getByText("12월 12일 토요일 아침에 썼어요").waitFor();
    expect(await article.locator("strong").allTextContents()).toEqual(["182,000원", "42,000원"]);
    // The evidence whose screen the page does not know has no link.
    const links = await article.getByRole("link").all();
    expect(await Promise.all(links.map((l) => l.textContent()))).toEqual(["내역 ›"]);
    expect(await links[0]?.getAttribute("href")).toBe("/app/ledger");
    await snapshot(page, shots, "briefing");

    await page.getByRole("button", { name: "예산 정하기" }).click();
    await page.getByRole("status").filter({ hasText: "저장했어요" }).waitFor();
    expect(await page.getByRole("button", { name: "완료" }).isDisabled()).toBe(true);
    expect(await cafeBudget(api, cafeId)).toBe(150_000);
    expect((await stored(api, id))?.actions).toEqual([
      expect.objectContaining({ id: "cafe budget", done: true }),
      expect.objectContaining({ id: "sort", done: false }),
    ]);

    const up = page.getByRole("button", { name: "도움 됐어요" });
    const down = page.getByRole("button", { name: "별로예요" });
    await up.click();
    await expect.poll(async () => (await stored(api, id))?.helpful).toBe(true);
    await expect.poll(() => up.getAttribute("aria-pressed")).toBe("true");
    await down.click();
    await expect.poll(async () => (await stored(api, id))?.helpful).toBe(false);
    await expect
      .poll(async () => [
        await up.getAttribute("aria-pressed"),
        await down.getAttribute("aria-pressed"),
      ])
      .toEqual(["false", "true"]);
    await snapshot(page, shots, "briefing-done-rated");

    // After a reload the server's state shows: the action done, the rating kept.
    await page.reload();
    await page.getByRole("button", { name: "완료" }).waitFor();
    expect(await down.getAttribute("aria-pressed")).toBe("true");
    await englishDark(page, shots, "briefing-en-dark", "Things to try");

    await page.reload();
    await page.getByRole("button", { name: "정리하기" }).click();
    await page.waitForURL("**/app/ledger/sort");
    await page.context().close();
  });
});

describe("the briefing screen on a narrow window", () => {
  it("picks a briefing from the menu and sets a suggested budget from its row", async () => {
    const { page, api, householdId, cafeId } = await household(NARROW, "briefing-narrow");
    const shots = join(e2e.artifacts, "narrow");
    await page.goto(`${server.origin}/app/briefing`);
    await page.getByText("아직 브리핑이 없어요").waitFor();
    await snapshot(page, shots, "briefing-empty");

    storeBriefing(householdId, {
      label: "11월 리뷰",
      writtenAt: "2026-12-01T00:00:00Z",
      cafeId,
      withActions: false,
    });
    const id = storeBriefing(householdId, {
      label: "12월 첫째 주",
      writtenAt: "2026-12-12T00:00:00Z",
      cafeId,
      withActions: true,
    });
    await page.reload();
    const pick = page.getByRole("button", { name: /^브리핑 12월 첫째 주/ });
    await pick.waitFor();
    await page.getByText("182,000원").waitFor();
    // The narrow layout shows no evidence links and no rating.
    expect(await page.locator("#main").getByRole("link", { name: "내역 ›" }).count()).toBe(0);
    expect(await page.getByRole("button", { name: "도움 됐어요" }).count()).toBe(0);
    await snapshot(page, shots, "briefing");

    await pick.click();
    const menu = page.getByRole("dialog", { name: "지난 브리핑" });
    await menu.getByRole("menuitemradio", { name: "11월 리뷰" }).click();
    await menu.waitFor({ state: "detached" });
    await page.getByRole("button", { name: /^브리핑 11월 리뷰/ }).waitFor();
    expect(await page.getByRole("heading", { name: "해볼 만한 것" }).count()).toBe(0);

    await page.getByRole("button", { name: /^브리핑 11월 리뷰/ }).click();
    await page.getByRole("menuitemradio", { name: "12월 첫째 주" }).click();
    const row = page.getByRole("button", { name: /카페 예산을 150,000원으로 정해요/ });
    await row.click();
    await page.getByRole("status").filter({ hasText: "저장했어요" }).waitFor();
    await expect.poll(() => row.isDisabled()).toBe(true);
    await row.getByRole("img", { name: "완료" }).waitFor();
    expect(await cafeBudget(api, cafeId)).toBe(150_000);
    expect((await stored(api, id))?.actions[0]?.done).toBe(true);
    await snapshot(page, shots, "briefing-done");
    await englishDark(page, shots, "briefing-en-dark", "Things to try");
    await page.context().close();
  });
});
