import { join } from "node:path";
import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./support/axe";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, dayKey } from "./support/householdApi";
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

async function visitor(
  viewport: typeof WIDE,
  path: string,
  storage: Record<string, string> = {},
): Promise<Page> {
  const context = await browser.newContext({ viewport, locale: "ko-KR" });
  await context.addInitScript((items) => {
    for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
  }, storage);
  const page = await context.newPage();
  await page.goto(`${server.origin}${path}`);
  return page;
}

/** Every address of the sitemap the server hands out. */
async function sitemapUrls(): Promise<string[]> {
  const sitemap = await fetch(`${server.origin}/sitemap.xml`);
  expect(sitemap.status).toBe(200);
  return [...(await sitemap.text()).matchAll(/<loc>([^<]+)<\/loc>/g)].map((m) => m[1] as string);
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
    await page.locator("[data-calculator][data-ready]").waitFor();
    expect(await date.inputValue()).toBe(dayKey(new Date()));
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

  it("keep and count what was typed before the page's script ran", async () => {
    const context = await browser.newContext({ viewport: NARROW, locale: "ko-KR" });
    const page = await context.newPage();
    let release = () => {};
    const held = new Promise<void>((resolve) => {
      release = resolve;
    });
    await page.route("**/_next/static/site/startDailyBudget-*.js", async (route) => {
      await held;
      await route.continue();
    });
    // The script is deferred, so the page never reaches DOMContentLoaded while it is held.
    await page.goto(`${server.origin}/tools/daily-budget`, { waitUntil: "commit" });
    await page.getByLabel("오늘 날짜").fill("2026-11-17");
    await page.getByLabel("지금까지 쓴 돈").fill("1077700");
    release();
    await page.locator("[data-calculator][data-ready]").waitFor();
    expect(await page.getByLabel("오늘 날짜").inputValue()).toBe("2026-11-17");
    expect(await page.getByLabel("지금까지 쓴 돈").inputValue()).toBe("1,077,700");
    expect(await textOf(resultOf(page))).toContain("남은 돈 842,300원을 14일로 나눠요.");
    await context.close();
  });

  it("split the shared costs by income, evenly or by a typed share, as the visitor types", async () => {
    const page = await visitor(NARROW, "/tools/split-calculator");
    await page.locator("[data-calculator][data-ready]").waitFor();
    const result = resultOf(page);
    await expect.poll(() => textOf(result)).toContain("반반보다 내가 129,231원 더 내요.");
    expect(await textOf(result)).toMatch(/나 · 55%\s*1,329,231\s*원/);
    expect(await textOf(result)).toMatch(/파트너 · 45%\s*1,070,769\s*원/);
    await snapshot(page, join(e2e.artifacts, "narrow"), "tools-split-calculator");

    // Pasted currency signs drop out; both incomes 0 split evenly.
    await typeInto(page, "내 월소득", "0");
    await typeInto(page, "파트너 월소득", "0");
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
    await expect.poll(() => textOf(result)).toMatch(/파트너 · 50%\s*1,200,000\s*원/);

    // The narrow layout shows its own copy of the call to action.
    const start = page.getByRole("link", { name: "이 비율로 가계부 만들기" });
    expect(await start.count()).toBe(1);
    expect(await start.getAttribute("data-track")).toBe("start");
    await start.click();
    await page.waitForURL(`${server.origin}/login`);
    await page.context().close();
  });
});

describe("the calculators on a phone", () => {
  it.each([
    ["/tools/split-calculator", { width: 390, height: 844 }],
    ["/tools/daily-budget", { width: 360, height: 640 }],
  ])(
    "%s: the call to action never covers a figure or a field, wherever the page is scrolled",
    async (path, viewport) => {
      const page = await visitor(viewport, path);
      await page.locator("[data-calculator][data-ready]").waitFor();
      await page.screenshot({
        path: join(e2e.artifacts, "narrow", `phone-${path.split("/").pop()}.png`),
      });
      const overlaps = await page.evaluate(async () => {
        const start = [...document.querySelectorAll<HTMLElement>('a[data-track="start"]')].find(
          (a) => a.offsetParent !== null,
        );
        if (!start) return ["no visible call to action"];
        const covered = [
          ...document.querySelectorAll<HTMLElement>("[data-figure], input, [data-note]"),
        ];
        const found: string[] = [];
        const height = document.documentElement.scrollHeight;
        for (let y = 0; y <= height; y += 40) {
          window.scrollTo(0, y);
          await new Promise(requestAnimationFrame);
          const a = start.getBoundingClientRect();
          for (const element of covered) {
            const b = element.getBoundingClientRect();
            if (b.width === 0 || b.height === 0) continue;
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
              found.push(
                `${y}: ${element.textContent || element.getAttribute("aria-label") || element.id}`,
              );
            }
          }
        }
        return found;
      });
      expect(overlaps).toEqual([]);
      await page.context().close();
    },
  );
});

describe("the way back to the app", () => {
  it("the privacy page opened from settings leads back into the signed-in app", async () => {
    const context = await browser.newContext({ viewport: NARROW, locale: "ko-KR" });
    const page = await context.newPage();
    await signUpByEmail(page, server.origin, freshEmail("privacy"), "correct-horse-7");
    const api = apiAs(server.origin, await storedAccessToken(page));
    await api("POST", "/household", { name: "우리집", monthlyBudget: 1_000_000 });
    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("link", { name: "개인정보 처리방침" }).click();
    await page.waitForURL(`${server.origin}/privacy`);
    const back = page
      .getByRole("navigation", { name: "사이트" })
      .getByRole("link", { name: "내 가계부" });
    expect(await back.getAttribute("href")).toBe("/app");
    await page.screenshot({ path: join(e2e.artifacts, "narrow", "privacy-signed-in.png") });
    await back.click();
    await page.waitForURL(`${server.origin}/app`);
    // Narrow, the signed-in frame shows its tab bar; the session was kept.
    await page.getByRole("navigation", { name: "탭" }).waitFor();
    expect(new URL(page.url()).pathname).toBe("/app");
    await context.close();
  });

  it("says 로그인 to a visitor, and leads into the app inside the desktop program", async () => {
    const visiting = await visitor(WIDE, "/privacy");
    const site = visiting.getByRole("navigation", { name: "사이트" });
    expect(await site.getByRole("link", { name: "로그인" }).getAttribute("href")).toBe("/login");
    expect(await site.getByRole("link", { name: "내 가계부" }).count()).toBe(0);
    await visiting.context().close();

    // The desktop program marks its pages before any script of theirs runs.
    const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
    await context.addInitScript(() => {
      Object.defineProperty(window, "isDesktopHost", { value: true });
    });
    const desktop = await context.newPage();
    await desktop.goto(`${server.origin}/features/budget`);
    const link = desktop
      .getByRole("navigation", { name: "사이트" })
      .getByRole("link", { name: "내 가계부" });
    expect(await link.getAttribute("href")).toBe("/app");
    await context.close();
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

    const urls = await sitemapUrls();
    expect(urls).toContain(`${server.origin}/tools/daily-budget`);
    expect(urls).toContain(`${server.origin}/features/quick-add`);
    expect(urls).toContain(`${server.origin}/privacy`);
    const titles = new Map<string, string>();
    const descriptions = new Map<string, string>();
    for (const url of urls) {
      expect(url.startsWith(server.origin), url).toBe(true);
      const page = await fetch(url);
      expect(page.status, url).toBe(200);
      const html = await page.text();
      const title = html.match(/<title>([^<]+)<\/title>/)?.[1]?.trim() ?? "";
      const description =
        html.match(/<meta name="description" content="([^"]+)"/)?.[1]?.trim() ?? "";
      expect(title, url).toBeTruthy();
      expect(description, url).toBeTruthy();
      expect(html, url).not.toMatch(/<meta name="robots" content="[^"]*noindex/);
      // Every page leads to sign-in.
      expect(html, url).toContain('href="/login"');
      // Each page is its own search result.
      expect(titles.get(title), `${url} shares its title`).toBeUndefined();
      expect(descriptions.get(description), `${url} shares its description`).toBeUndefined();
      titles.set(title, url);
      descriptions.set(description, url);
    }
  });
});

describe("the start page", () => {
  it("leads a visitor through the preview and a feature page to sign-in, with no framework runtime", async () => {
    const page = await visitor(WIDE, "/");
    const problems: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(message.text());
    });
    await expect
      .poll(() => textOf(page.getByRole("heading", { level: 1 })))
      .toContain("둘이 쓰고, 함께 아는");
    // Only our own script loads; the redirect and theme scripts stay inline.
    const sources = await page.evaluate(() =>
      [...document.scripts].map((script) => script.getAttribute("src")).filter(Boolean),
    );
    expect(sources).toEqual([expect.stringMatching(/^\/_next\/static\/site\/startPreview-/)]);
    await page.locator('[data-preview][data-ready="true"]').waitFor();

    const preview = page.getByRole("figure", { name: "홈 화면 미리보기" });
    const panel = preview.getByRole("tabpanel");
    expect(await textOf(panel)).toContain("오늘 쓸 수 있는 돈25,000원");
    await preview.getByRole("tab", { name: "누가 썼나" }).click();
    expect(
      await preview.getByRole("tab", { name: "누가 썼나" }).getAttribute("aria-selected"),
    ).toBe("true");
    expect(await textOf(panel)).toContain("공동412,600원");
    // Arrow keys walk the tabs.
    await page.keyboard.press("ArrowLeft");
    expect(await textOf(panel)).toContain("어제");

    const line = preview.getByLabel("한 줄 기록");
    await line.fill("점심 12000 공동");
    await line.press("Enter");
    await expect.poll(() => textOf(preview.getByRole("status"))).toBe("점심 12,000원을 적었어요");
    expect(await line.inputValue()).toBe("");
    expect(await preview.getByRole("tab", { name: "홈" }).getAttribute("aria-selected")).toBe(
      "true",
    );
    expect(await textOf(panel)).toContain("오늘 쓸 수 있는 돈13,000원");
    expect(await textOf(panel)).toContain("오늘 쓴 돈 70,200원");
    expect(await textOf(panel.getByRole("listitem").first())).toContain("점심공동 · 식비12,000원");
    await line.fill("점심 공동");
    await line.press("Enter");
    await expect.poll(() => textOf(preview.getByRole("status"))).toBe("금액도 함께 적어 주세요");
    await snapshot(page, join(e2e.artifacts, "wide"), "start");

    await page.getByRole("link", { name: "기록은 한 줄" }).click();
    await page.waitForURL(`${server.origin}/features/quick-add`);
    expect(await textOf(page.getByRole("heading", { level: 1 }))).toBe("기록은 한 줄이면 돼요");
    expect(await page.locator("script[src]").count()).toBe(0);
    await page.getByRole("complementary", { name: "시작하기" }).getByRole("link").click();
    await page.waitForURL(`${server.origin}/login`);
    expect(problems).toEqual([]);
    await page.context().close();
  });

  it("shows its preview in the visitor's chosen English and is reached whole from a calculator", async () => {
    const page = await visitor(NARROW, "/tools/daily-budget", { "bv:locale": "en" });
    await page.getByRole("link", { name: "콩지", exact: true }).click();
    await page.waitForURL(`${server.origin}/`);
    const preview = page.getByRole("figure", { name: "홈 화면 미리보기" });
    await expect.poll(() => preview.getByRole("button", { name: "Add entry" }).count()).toBe(1);
    expect(await preview.getByRole("tablist").getAttribute("aria-label")).toBe(
      "Home screen preview",
    );
    expect(await textOf(preview)).toContain("Seongsu Gamjatang");
    expect(await textOf(preview)).toContain("₩58,200");
    // The page around the preview stays Korean.
    expect(await textOf(page.getByRole("heading", { level: 1 }))).toContain("가장 가벼운 가계부");
    const line = preview.getByLabel("One-line entry");
    await line.fill("커피 4500");
    await line.press("Enter");
    await expect.poll(() => textOf(preview.getByRole("status"))).toBe("Added 커피 ₩4,500");
    await snapshot(page, join(e2e.artifacts, "narrow"), "start-en");
    await page.context().close();
  });
});

describe("accessibility", () => {
  it("finds no serious or critical violation on any public page at either width", async () => {
    const urls = await sitemapUrls();
    expect(urls.length).toBeGreaterThan(10);
    const found: string[] = [];
    // The wide pass in the light theme, the narrow one in the dark.
    for (const [viewport, colorScheme] of [
      [WIDE, "light"],
      [NARROW, "dark"],
    ] as const) {
      const context = await browser.newContext({ viewport, colorScheme, locale: "ko-KR" });
      const page = await context.newPage();
      for (const url of urls) {
        await page.goto(url);
        await page.waitForLoadState("load");
        for (const v of await axeViolations(page)) {
          found.push(
            `${url} at ${viewport.width}px: ${v.id} (${v.impact}) ${v.targets.join(", ")}`,
          );
        }
      }
      await context.close();
    }
    expect(found).toEqual([]);
  });
});
