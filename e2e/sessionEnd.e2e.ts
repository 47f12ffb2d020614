import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { type RunningServer, startServer } from "./support/server";
import { signUpByEmail, storedAccessToken, submitEmail } from "./support/signInForm";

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

const PASSWORD = "correct-horse-7";
const shots = () => join(e2e.artifacts, "session-end");
const sheetOf = (page: Page) => page.getByRole("dialog", { name: "기록하기" });

async function call(method: string, path: string, token: string, body?: unknown) {
  const response = await fetch(`${server.origin}${path}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, data: text ? JSON.parse(text).data : undefined };
}

const entryNames = async (token: string) => {
  const today = new Date();
  const month = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}`;
  const { data } = await call("GET", `/api/v2/entries?month=${month}`, token);
  return (data as { name: string; amount: number; ownerId: string | null }[]).map(
    ({ name, amount, ownerId }) => ({ name, amount, mine: ownerId !== null }),
  );
};

/** Ends every session of the person, as "sign out everywhere" on another device does. */
async function endEverySession(token: string): Promise<void> {
  const { status } = await call("POST", "/auth/v1/logout?scope=global", token);
  expect(status).toBeLessThan(300);
}

/** A new session of the person, signed in anew (as another tab of the browser does). */
async function signInAnew(email: string): Promise<Record<string, unknown>> {
  const response = await fetch(`${server.origin}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password: PASSWORD }),
  });
  expect(response.status).toBe(200);
  const session = (await response.json()) as Record<string, unknown>;
  return { ...session, expires_at: Math.floor(Date.now() / 1000) + Number(session.expires_in) };
}

/** A new person with a household of their own, on the signed-in home. */
async function householder(context: BrowserContext, label: string) {
  const page = await context.newPage();
  const email = freshEmail(label);
  await signUpByEmail(page, server.origin, email, PASSWORD);
  const created = await call("POST", "/api/v2/household", await storedAccessToken(page), {
    name: "우리집",
    monthlyBudget: 2_000_000,
  });
  expect(created.status).toBe(200);
  await page.goto(`${server.origin}/app`);
  await page.getByRole("heading", { name: "홈" }).waitFor();
  return { page, email };
}

describe("a session that ends while quick add holds typed input", () => {
  it("says why on sign-in and brings the input back to be saved after signing in again", async () => {
    const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
    const { page, email } = await householder(context, "ended-wide");

    await page.keyboard.press("Control+k");
    const line = sheetOf(page).getByRole("textbox", { name: "한 줄 기록" });
    await line.fill("점심 12000 나");
    await endEverySession(await storedAccessToken(page));
    await line.press("Enter");

    await page.waitForURL((url) => url.pathname === "/login");
    expect(new URL(page.url()).searchParams.get("error")).toBe("session");
    await page
      .getByRole("status")
      .filter({ hasText: "로그인이 풀렸어요. 다시 로그인하면 쓰던 기록이 그대로 열려요." })
      .waitFor();
    await snapshot(page, shots(), "sign-in-after-session-ended");

    await submitEmail(page, email, PASSWORD);
    await page.waitForURL((url) => url.pathname === "/app");
    await sheetOf(page).waitFor();
    expect(await line.inputValue()).toBe("점심 12000");
    expect(await sheetOf(page).getByRole("button", { name: "누구 나" }).count()).toBe(1);
    await snapshot(page, shots(), "quick-add-restored");
    await line.press("Enter");
    await page
      .getByRole("status")
      .filter({ hasText: "점심 12,000원을 적었어요" })
      .first()
      .waitFor();
    await sheetOf(page).waitFor({ state: "detached" });
    expect(await entryNames(await storedAccessToken(page))).toEqual([
      { name: "점심", amount: 12000, mine: true },
    ]);
    await context.close();
  });

  it("keeps the session another tab stored meanwhile, for both tabs, and the sheet with its input", async () => {
    // The token refresh is routed below; without a service worker in between it surely
    // passes the route.
    const context = await browser.newContext({
      viewport: NARROW,
      locale: "ko-KR",
      serviceWorkers: "block",
    });
    const { page, email } = await householder(context, "ended-tabs");
    const other = await context.newPage();
    await other.goto(`${server.origin}/app`);
    await other.getByRole("heading", { name: "홈" }).waitFor();

    await page.getByRole("button", { name: "기록하기" }).click();
    const sheet = sheetOf(page);
    for (const key of ["4", "5", "0", "0"]) {
      await sheet.getByRole("button", { name: key, exact: true }).click();
    }
    await sheet.getByPlaceholder("없음").fill("커피");

    // Every session so far ends; the other tab signs in anew while this tab's
    // refresh after the refusal is on its way.
    await endEverySession(await storedAccessToken(page));
    const fresh = await signInAnew(email);
    await page.route(
      (url) =>
        url.pathname === "/auth/v1/token" && url.searchParams.get("grant_type") === "refresh_token",
      async (route) => {
        await other.evaluate((session) => {
          const key = Object.keys(localStorage).find((k) => /^sb-.+-auth-token$/.test(k));
          if (key) localStorage.setItem(key, JSON.stringify(session));
        }, fresh);
        await route.continue();
      },
    );

    await sheet.getByRole("button", { name: "저장", exact: true }).click();
    await page.getByRole("alert").filter({ hasText: "저장하지 못했어요" }).waitFor();
    // Settled: this tab took over the other tab's session and stays.
    await expect.poll(() => storedAccessToken(page)).toBe(fresh.access_token);
    await page.waitForTimeout(500);
    expect(new URL(page.url()).pathname).toBe("/app");
    expect(await sheet.getByPlaceholder("없음").inputValue()).toBe("커피");
    await snapshot(page, shots(), "quick-add-kept-after-refusal");

    await sheet.getByRole("button", { name: "저장", exact: true }).click();
    await page.getByRole("status").filter({ hasText: "커피 4,500원을 적었어요" }).first().waitFor();
    await sheet.waitFor({ state: "detached" });

    // The other tab's session was neither removed nor ended.
    const token = String(fresh.access_token);
    expect(await storedAccessToken(other)).toBe(token);
    expect((await call("GET", "/api/v2/me", token)).status).toBe(200);
    expect(await entryNames(token)).toEqual([{ name: "커피", amount: 4500, mine: false }]);
    await other.reload();
    await other.getByRole("heading", { name: "홈" }).waitFor();
    expect(new URL(other.url()).pathname).toBe("/app");
    await context.close();
  });
});
