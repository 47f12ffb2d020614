import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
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

/** The household the signed-in person of the page belongs to, as the API reports it. */
async function householdOf(page: Page): Promise<{ id: string; members: unknown[] } | null> {
  const response = await fetch(`${server.origin}/api/v2/me`, {
    headers: { Authorization: `Bearer ${await storedAccessToken(page)}` },
  });
  const body = await response.json();
  return body.data.household;
}

async function newPerson(viewport: typeof WIDE, label: string): Promise<Page> {
  const context = await browser.newContext({ viewport, locale: "ko-KR" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), PASSWORD);
  return page;
}

describe.each([
  ["wide", WIDE],
  ["narrow", NARROW],
])("a couple forms a household (%s)", (width, viewport) => {
  it("one creates it with a budget and sees the code; the other joins with it", async () => {
    const shots = join(e2e.artifacts, width);
    const first = await newPerson(viewport, `creator-${width}`);
    await snapshot(first, shots, "onboarding");

    if (width === "wide") {
      await first.getByRole("button", { name: "만들기" }).click();
      await first.getByLabel("가계부 이름").fill("우리집");
      await first.getByRole("button", { name: /다음/ }).click();
      await first.getByLabel("한 달 예산").fill("2000000");
      await snapshot(first, shots, "onboarding-budget");
      await first.getByRole("button", { name: /다음/ }).click();
    } else {
      await first.getByLabel("가계부 이름").fill("우리집");
      await first.getByRole("button", { name: "다음" }).click();
      // The budget is typed on the sheet's keypad.
      const sheet = first.getByRole("dialog", { name: "한 달 예산" });
      for (const key of "2000000")
        await sheet.getByRole("button", { name: key, exact: true }).click();
      await snapshot(first, shots, "onboarding-budget");
      await sheet.getByRole("button", { name: "저장" }).click();
    }
    const codeImage = first.getByRole("img", { name: /^초대 코드 [A-Z0-9]{8}$/ });
    await codeImage.waitFor();
    await snapshot(first, shots, "onboarding-invite");
    const code = ((await codeImage.getAttribute("aria-label")) ?? "").slice(-8);
    const created = await householdOf(first);
    expect(created?.members).toHaveLength(1);

    const second = await newPerson(viewport, `partner-${width}`);
    if (width === "narrow") {
      await second.getByRole("button", { name: "초대 코드로 참여" }).click();
    }
    await second.getByLabel("1번째 글자").click();
    await second.keyboard.type(code.toLowerCase());
    await snapshot(second, shots, "onboarding-join");
    await second.getByRole("button", { name: "참여하기" }).click();
    await second.waitForURL((url) => url.pathname === "/app");
    await snapshot(second, shots, "app-home");

    const joined = await householdOf(second);
    expect(joined?.id).toBe(created?.id);
    expect(joined?.members).toHaveLength(2);
    await first.context().close();
    await second.context().close();
  });
});

describe("sign-out", () => {
  it("asks first and ends on the public start page", async () => {
    const page = await newPerson(WIDE, "leaving");
    await page.getByRole("button", { name: "만들기" }).click();
    await page.getByLabel("가계부 이름").fill("혼자");
    await page.getByRole("button", { name: /다음/ }).click();
    await page.getByRole("button", { name: "건너뛰기" }).click();
    await page.getByRole("button", { name: /시작하기/ }).click();
    await page.waitForURL((url) => url.pathname === "/app");

    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("button", { name: "로그아웃" }).click();
    await page
      .getByRole("dialog", { name: "로그아웃할까요?" })
      .getByRole("button", { name: "로그아웃" })
      .click();
    await page.waitForURL((url) => url.pathname === "/");
    expect(await storedAccessToken(page)).toBe("");
    await page.context().close();
  });
});
