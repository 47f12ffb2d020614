import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { type RunningServer, startServer } from "./support/server";
import { submitEmail } from "./support/signInForm";

const OLD_PASSWORD = "correct-horse-7";
const NEW_PASSWORD = "새로-정한-비밀번호";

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

/** An account made directly at the authentication service. */
async function existingAccount(label: string): Promise<string> {
  const email = freshEmail(label);
  const response = await fetch(`${server.origin}/auth/v1/signup`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password: OLD_PASSWORD }),
  });
  expect(response.status).toBe(200);
  return email;
}

/** A reset link issued as an operator issues it, with the real program. */
function resetLink(email: string): string {
  const printed = server.command(["accounts", "reset-link", email, "--site-url", server.origin]);
  const link = printed.split("\n")[0] ?? "";
  expect(link).toMatch(/\/auth\/reset#token=[\w-]{43}$/);
  return link;
}

/** The page's own alerts; the framework's route announcer is an alert too. */
const messages = (page: Page) => page.locator("main [role=alert]");

/** A fresh browser window: Korean and light, or English and dark. */
function freshContext(viewport: { width: number; height: number }, english = false) {
  return browser.newContext(
    english
      ? { viewport, locale: "en-US", colorScheme: "dark" }
      : { viewport, locale: "ko-KR", colorScheme: "light" },
  );
}

describe.each([
  ["wide", WIDE],
  ["narrow", NARROW],
])("password-reset link (%s)", (width, viewport) => {
  it("sets a new password that signs in, and the old one no longer does", async () => {
    const shots = join(e2e.artifacts, width);
    const email = await existingAccount(`reset-${width}`);
    const link = resetLink(email);
    const context = await freshContext(viewport);
    const page = await context.newPage();

    await page.goto(link);
    await page.getByRole("heading", { name: "새 비밀번호 정하기" }).waitFor();
    // The token is taken from the fragment and the fragment cleared from the address bar.
    await page.waitForURL((url) => url.hash === "");
    expect(new URL(page.url()).pathname).toBe("/auth/reset");
    await snapshot(page, shots, "reset");

    await page.getByLabel("새 비밀번호").fill("12345");
    await page.getByRole("button", { name: "비밀번호 바꾸기" }).click();
    await expect.poll(() => messages(page).textContent()).toBe("비밀번호는 6자 이상이어야 해요.");
    await snapshot(page, shots, "reset-too-short");

    // While the server answers, the button shows that it is busy.
    let answer: () => void = () => {};
    const held = new Promise<void>((resolve) => {
      answer = resolve;
    });
    await page.route("**/auth/v1/reset", async (route) => {
      await held;
      await route.continue();
    });
    await page.getByLabel("새 비밀번호").fill(NEW_PASSWORD);
    await page.getByRole("button", { name: "비밀번호 바꾸기" }).click();
    const button = page.getByRole("button", { name: "비밀번호 바꾸기" });
    await expect.poll(() => button.getAttribute("aria-busy")).toBe("true");
    expect(await button.isDisabled()).toBe(true);
    await snapshot(page, shots, "reset-pending");
    answer();

    const done = page.getByRole("status");
    await done.waitFor();
    expect(await done.textContent()).toBe("비밀번호를 바꿨어요. 새 비밀번호로 로그인해 주세요.");
    await snapshot(page, shots, "reset-done");

    await page.getByRole("link", { name: "로그인하러 가기" }).click();
    await page.waitForURL("**/login");
    await submitEmail(page, email, OLD_PASSWORD);
    await expect
      .poll(() => messages(page).textContent())
      .toBe("이메일이나 비밀번호를 확인해 주세요.");
    await submitEmail(page, email, NEW_PASSWORD);
    await page.waitForURL("**/onboarding");

    // The link is used up: opened again, it only says so.
    const again = await context.newPage();
    await again.goto(link);
    await again.getByLabel("새 비밀번호").fill("another-password");
    await again.getByRole("button", { name: "비밀번호 바꾸기" }).click();
    await expect
      .poll(() => messages(again).textContent())
      .toBe("링크가 만료됐거나 이미 쓴 링크예요. 운영자에게 새 링크를 받아 주세요.");
    expect(await again.getByLabel("새 비밀번호").count()).toBe(0);
    await context.close();
  });

  it("in English and dark, sets the password too", async () => {
    const shots = join(e2e.artifacts, width);
    const email = await existingAccount(`reset-en-${width}`);
    const context = await freshContext(viewport, true);
    const page = await context.newPage();
    await page.goto(resetLink(email));
    await page.getByRole("heading", { name: "Set a new password" }).waitFor();
    await snapshot(page, shots, "reset-en-dark");
    await page.getByLabel("New password").fill(NEW_PASSWORD);
    await page.getByRole("button", { name: "Change password" }).click();
    await page.getByRole("link", { name: "Go to login" }).waitFor();
    expect(await page.getByRole("status").textContent()).toBe(
      "Your password has been changed. Please log in with your new password.",
    );
    await snapshot(page, shots, "reset-done-en-dark");
    await context.close();
  });

  it("a link without a token says it cannot be used, in both languages and themes", async () => {
    const shots = join(e2e.artifacts, width);
    for (const [english, text, name] of [
      [
        false,
        "링크가 만료됐거나 이미 쓴 링크예요. 운영자에게 새 링크를 받아 주세요.",
        "reset-invalid",
      ],
      [
        true,
        "This link has expired or was already used. Please ask your operator for a new one.",
        "reset-invalid-en-dark",
      ],
    ] as const) {
      const context = await freshContext(viewport, english);
      const page = await context.newPage();
      await page.goto(`${server.origin}/auth/reset`);
      await expect.poll(() => messages(page).textContent()).toBe(text);
      expect(await page.locator("input").count()).toBe(0);
      expect(
        await page
          .getByRole("link", { name: english ? "Go to login" : "로그인하러 가기" })
          .getAttribute("href"),
      ).toBe("/login");
      await snapshot(page, shots, name);
      await context.close();
    }
  });
});
