import { join } from "node:path";
import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { dayKey } from "./support/householdApi";
import { type RunningServer, startServer } from "./support/server";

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

async function visitor(viewport: typeof WIDE, path: string): Promise<Page> {
  const context = await browser.newContext({ viewport, locale: "ko-KR" });
  const page = await context.newPage();
  await page.goto(`${server.origin}${path}`);
  return page;
}

/** Clears a field and types into it key by key, as a person would. */
async function typeInto(page: Page, label: string, text: string): Promise<void> {
  const field = page.getByLabel(label, { exact: true });
  await field.fill("");
  await field.pressSequentially(text);
}

const resultOf = (page: Page) => page.locator('[aria-live="polite"]');
const textOf = async (locator: Locator) => (await locator.textContent()) ?? "";

describe("the calculators", () => {
  it("divide the money left by the days left as the visitor types", async () => {
    const page = await visitor(WIDE, "/tools/daily-budget");
    const date = page.getByLabel("오늘 날짜");
    // Running, the page moves from its build date to the device's own.
    await expect.poll(() => date.inputValue()).toBe(dayKey(new Date()));
    await date.fill("2026-11-17");
    const result = resultOf(page);
    await expect.poll(() => textOf(result)).toContain("60,164");
    expect(await textOf(result)).toContain("남은 돈 · 14일");
    expect(await textOf(result)).toContain("남은 돈 842,300원을 14일로 나눠요.");
    await snapshot(page, join(e2e.artifacts, "wide"), "tools-daily-budget");

    await typeInto(page, "지금까지 쓴 돈", "1932000");
    expect(await page.getByLabel("지금까지 쓴 돈").inputValue()).toBe("1,932,000");
    await expect.poll(() => textOf(result)).toContain("예산을 12,000원 넘었어요.");
    expect(await textOf(result)).toMatch(/하루 예산\s*0\s*원/);
    expect(await textOf(result)).toContain("-12,000");

    // The last day of a month leaves one day; an emptied date counts as today.
    await typeInto(page, "지금까지 쓴 돈", "0");
    await date.fill("2026-11-30");
    await expect.poll(() => textOf(result)).toContain("남은 돈 · 1일");
    await date.fill("");
    const today = new Date();
    const left =
      new Date(today.getFullYear(), today.getMonth() + 1, 0).getDate() - today.getDate() + 1;
    await expect.poll(() => textOf(result)).toContain(`남은 돈 · ${left}일`);

    await page.getByRole("link", { name: "이 예산으로 가계부 만들기" }).click();
    await page.waitForURL(`${server.origin}/login`);
    await page.context().close();
  });

  it("split the shared costs by income, evenly or by a typed share, as the visitor types", async () => {
    const page = await visitor(NARROW, "/tools/split-calculator");
    const result = resultOf(page);
    await expect.poll(() => textOf(result)).toContain("반반보다 내가 129,231원 더 내요.");
    expect(await textOf(result)).toMatch(/나 · 55%\s*1,329,231\s*원/);
    expect(await textOf(result)).toMatch(/짝꿍 · 45%\s*1,070,769\s*원/);
    await snapshot(page, join(e2e.artifacts, "narrow"), "tools-split-calculator");

    // Pasted currency signs drop out; both incomes 0 split evenly.
    await typeInto(page, "내 월소득", "0");
    await typeInto(page, "짝꿍 월소득", "0");
    await typeInto(page, "한 달 공동 생활비", "₩2,400,001원");
    expect(await page.getByLabel("한 달 공동 생활비").inputValue()).toBe("2,400,001");
    await expect.poll(() => textOf(result)).toMatch(/나 · 50%\s*1,200,001\s*원/);
    expect(await textOf(result)).toContain("두 사람이 똑같이 내요.");

    await page.getByLabel("직접 정하기").check();
    await typeInto(page, "내가 낼 비율", "15a0");
    expect(await page.getByLabel("내가 낼 비율").inputValue()).toBe("100");
    await expect.poll(() => textOf(result)).toMatch(/나 · 100%\s*2,400,001\s*원/);
    expect(await textOf(result)).toContain("반반보다 내가 1,200,000원 더 내요.");

    await page.getByLabel("반반").check();
    await expect.poll(() => textOf(result)).toMatch(/짝꿍 · 50%\s*1,200,000\s*원/);

    // The narrow layout shows its own copy of the call to action.
    const start = page.getByRole("link", { name: "이 비율로 가계부 만들기" });
    expect(await start.count()).toBe(1);
    expect(await start.getAttribute("data-track")).toBe("start");
    await start.click();
    await page.waitForURL(`${server.origin}/login`);
    await page.context().close();
  });
});

describe("addresses", () => {
  it("answers an unknown address with 404 and the not-found page, and keeps the app's own", async () => {
    const missing = await fetch(`${server.origin}/no/such/page`);
    expect(missing.status).toBe(404);
    expect(missing.headers.get("content-type")).toMatch(/^text\/html/);
    for (const path of ["/app", "/app/ledger/sort", "/login", "/invite/KONG2026", "/tools"]) {
      expect((await fetch(`${server.origin}${path}`)).status, path).toBe(200);
    }

    const page = await visitor(NARROW, "/guide/nothing-here");
    const main = page.getByRole("main");
    await expect.poll(() => textOf(main)).toContain("이 주소에는 아무것도 없어요");
    expect(await textOf(main)).toContain("404");
    expect(await page.getByRole("link", { name: "가이드 보기" }).getAttribute("href")).toBe(
      "/guide",
    );
    await snapshot(page, join(e2e.artifacts, "narrow"), "not-found");
    await page.getByRole("link", { name: "홈으로" }).click();
    await page.waitForURL(`${server.origin}/`);
    await page.context().close();
  });
});

describe("search engines", () => {
  it("find every public page in the sitemap, each with a title and a description", async () => {
    const robots = await fetch(`${server.origin}/robots.txt`);
    expect(robots.status).toBe(200);
    const rules = await robots.text();
    for (const line of [
      "Disallow: /app$",
      "Disallow: /app/",
      "Disallow: /login",
      "Disallow: /auth/",
    ]) {
      expect(rules).toContain(line);
    }
    // The site was built with this server's address as its SITE_URL.
    expect(rules).toContain(`Sitemap: ${server.origin}/sitemap.xml`);

    const sitemap = await fetch(`${server.origin}/sitemap.xml`);
    expect(sitemap.status).toBe(200);
    const urls = [...(await sitemap.text()).matchAll(/<loc>([^<]+)<\/loc>/g)].map(
      (m) => m[1] as string,
    );
    expect(urls).toContain(`${server.origin}/tools/daily-budget`);
    for (const url of urls) {
      expect(url.startsWith(server.origin), url).toBe(true);
      const page = await fetch(url);
      expect(page.status, url).toBe(200);
      const html = await page.text();
      expect(html.match(/<title>([^<]+)<\/title>/)?.[1]?.trim(), url).toBeTruthy();
      expect(
        html.match(/<meta name="description" content="([^"]+)"/)?.[1]?.trim(),
        url,
      ).toBeTruthy();
      expect(html, url).not.toMatch(/<meta name="robots" content="[^"]*noindex/);
    }
  });
});
