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

interface WireFixed {
  id: string;
  name: string;
  amount: number;
  day: number;
  autoRecord: boolean;
  paidThisMonth: boolean;
  nextDate: string;
}

/** One person with a household of their own, signed in on a page of the given size. */
async function household(
  viewport: typeof WIDE,
  label: string,
): Promise<{ page: Page; api: HouseholdApi }> {
  const context = await browser.newContext({ viewport, locale: "ko-KR", reducedMotion: "reduce" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), PASSWORD);
  const api = apiAs(server.origin, await storedAccessToken(page));
  await api("POST", "/household", { name: "우리집", monthlyBudget: 2000000 });
  return { page, api };
}

/** Retries an API read until it holds (the page sends its writes in the background). */
async function eventually<T>(read: () => Promise<T>, holds: (value: T) => boolean): Promise<T> {
  let last: T | undefined;
  for (let i = 0; i < 50; i += 1) {
    last = await read();
    if (holds(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the server never showed the change: ${JSON.stringify(last)}`);
}

/** The same page in English and dark, for the screenshots of both. */
async function englishDark(page: Page, folder: string, name: string, ready: string): Promise<void> {
  await page.emulateMedia({ colorScheme: "dark" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
  await page.reload();
  await page.getByRole("heading", { name: ready }).waitFor();
  await snapshot(page, folder, name);
  await page.emulateMedia({ colorScheme: "light" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "ko"));
}

const fixedList = (api: HouseholdApi) => api<WireFixed[]>("GET", "/fixed");

describe.each([
  ["wide", WIDE],
  ["narrow", NARROW],
])("fixed costs on a %s window", (width, viewport) => {
  it("adds a cost with automatic recording, edits it, turns recording off and deletes it", async () => {
    const { page, api } = await household(viewport, `fixed-${width}`);
    const shots = join(e2e.artifacts, "settings-fixed", width);
    const wide = width === "wide";
    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("link", { name: "고정비" }).click();
    await page.getByText("아직 고정비가 없어요").waitFor();
    await snapshot(page, shots, "empty");

    // Add: a monthly cost on the 28th, recorded automatically (the default).
    await page
      .getByRole("button", { name: wide ? "고정비 추가" : "추가", exact: true })
      .first()
      .click();
    const editor = page.getByRole("dialog", { name: "고정비 추가" });
    await editor.getByRole("textbox", { name: "이름" }).fill("넷플릭스");
    await editor.getByRole("textbox", { name: "금액" }).fill("17000");
    expect(await editor.getByRole("textbox", { name: "금액" }).inputValue()).toBe("17,000");
    await editor.getByRole("button", { name: /^매달 \d+일$/ }).click();
    await page.getByRole("menuitemradio", { name: "매달 28일" }).click();
    expect(
      await editor.getByRole("switch", { name: "자동 기록" }).getAttribute("aria-checked"),
    ).toBe("true");
    await snapshot(page, shots, "add");
    await editor.getByRole("button", { name: "저장" }).click();
    await page.getByText("저장했어요").waitFor();
    const [added] = await eventually(
      () => fixedList(api),
      (list) => list.length === 1,
    );
    expect(added).toMatchObject({ name: "넷플릭스", amount: 17000, day: 28, autoRecord: true });
    // The next date and paid state are the server's.
    const open = page.getByRole("button", { name: /넷플릭스/ });
    await open.first().waitFor();
    await snapshot(page, shots, "list");
    expect(added?.paidThisMonth).toBe(false);

    // Edit: a new name and amount.
    await open.first().click();
    const edit = page.getByRole("dialog", { name: "고정비 고치기" });
    await edit.getByRole("textbox", { name: "이름" }).fill("넷플릭스 프리미엄");
    await edit.getByRole("textbox", { name: "금액" }).fill("17,500");
    await snapshot(page, shots, "edit");
    await edit.getByRole("button", { name: "저장" }).click();
    await eventually(
      () => fixedList(api),
      (list) => list[0]?.name === "넷플릭스 프리미엄" && list[0]?.amount === 17500,
    );

    // Recording off: from the table row on wide windows, in the editor on narrow ones.
    if (wide) {
      await page.getByRole("switch", { name: "넷플릭스 프리미엄 자동 기록" }).click();
    } else {
      await page.getByRole("button", { name: /넷플릭스 프리미엄/ }).click();
      const sheet = page.getByRole("dialog", { name: "고정비 고치기" });
      await sheet.getByRole("switch", { name: "자동 기록" }).click();
      await sheet.getByRole("button", { name: "저장" }).click();
    }
    await eventually(
      () => fixedList(api),
      (list) => list[0]?.autoRecord === false,
    );
    await page.reload();
    if (wide) {
      const toggle = page.getByRole("switch", { name: "넷플릭스 프리미엄 자동 기록" });
      await expect.poll(() => toggle.getAttribute("aria-checked")).toBe("false");
    }
    await englishDark(page, shots, "list-en-dark", "Fixed costs");
    await page.reload();

    // Delete, after the question.
    await page
      .getByRole("button", { name: /넷플릭스 프리미엄/ })
      .first()
      .click();
    await page
      .getByRole("dialog", { name: "고정비 고치기" })
      .getByRole("button", { name: "지우기" })
      .click();
    const ask = page.getByRole("dialog", { name: "이 고정비를 지울까요?" });
    await snapshot(page, shots, "delete");
    await ask.getByRole("button", { name: "지우기" }).click();
    await page.getByText("지웠어요").waitFor();
    await eventually(
      () => fixedList(api),
      (list) => list.length === 0,
    );
    await page.getByText("아직 고정비가 없어요").waitFor();
    await page.context().close();
  });
});
