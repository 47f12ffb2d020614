import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium } from "./support/browser";
import { e2e } from "./support/environment";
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

/** A new person with a household, on the signed-in home, in a window of `viewport`. */
async function householder(viewport: { width: number; height: number }, label: string) {
  const context = await browser.newContext({ viewport, locale: "ko-KR" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), "correct-horse-7");
  const response = await fetch(`${server.origin}/api/v2/household`, {
    method: "POST",
    headers: {
      Authorization: `Bearer ${await storedAccessToken(page)}`,
      "Content-Type": "application/json",
    },
    body: JSON.stringify({ name: "우리집", monthlyBudget: 2_000_000 }),
  });
  expect(response.ok).toBe(true);
  await page.goto(`${server.origin}/app`);
  await page.getByRole("heading", { name: "홈" }).waitFor();
  return page;
}

/** Whether the save button lies wholly inside the viewport and is the topmost thing there. */
function saveIsOnScreen(page: Page) {
  return page
    .getByRole("dialog", { name: "기록하기" })
    .getByRole("button", { name: "저장", exact: true })
    .evaluate((button) => {
      const box = button.getBoundingClientRect();
      const inside =
        box.top >= 0 &&
        box.left >= 0 &&
        box.bottom <= window.innerHeight &&
        box.right <= window.innerWidth;
      const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      return inside && hit !== null && button.contains(hit);
    });
}

// The desktop window at its smallest (narrow layout), a short phone, a short wide window.
describe("quick add fits the window", () => {
  it.each([
    { name: "desktop-minimum", width: 960, height: 640 },
    { name: "short-phone", width: 360, height: 560 },
    { name: "short-wide", width: 1024, height: 600 },
  ])("shows 저장 without scrolling at $width×$height ($name)", async ({ name, width, height }) => {
    const page = await householder({ width, height }, `fit-${name}`);
    const sheet = page.getByRole("dialog", { name: "기록하기" });
    if (width >= 1024) {
      await page.getByRole("button", { name: /기록/ }).first().click();
      await sheet.getByRole("textbox", { name: "한 줄 기록" }).fill("커피 4500");
    } else {
      // Typed, not clicked on the keypad: a click would scroll its key into view first.
      await page.getByRole("button", { name: "기록하기" }).click();
      await sheet.waitFor();
      await page.keyboard.type("4500");
    }
    await sheet.getByText("4,500", { exact: false }).first().waitFor();
    // Measured once the sheet has come to rest.
    await sheet.evaluate((dialog) =>
      Promise.all(dialog.getAnimations({ subtree: true }).map((animation) => animation.finished)),
    );
    const folder = join(e2e.artifacts, "quick-add-fit");
    mkdirSync(folder, { recursive: true });
    await page.screenshot({ path: join(folder, `${name}.png`) });
    expect(await saveIsOnScreen(page)).toBe(true);

    // A click where it shows saves, with nothing scrolled first.
    const box = await sheet.getByRole("button", { name: "저장", exact: true }).boundingBox();
    if (box === null) throw new Error("no save button");
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.getByRole("status").filter({ hasText: "4,500원을 적었어요" }).first().waitFor();
    await sheet.waitFor({ state: "detached" });
  });
});
