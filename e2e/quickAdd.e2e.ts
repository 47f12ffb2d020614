import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, namedFirst, snapshot, WIDE } from "./support/browser";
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

interface ApiEntry {
  id: string;
  kind: string;
  name: string;
  amount: number;
  categoryId: string | null;
  ownerId: string | null;
  date: string;
  original?: { amount: number; currency: string } | null;
}

const pad = (n: number) => String(n).padStart(2, "0");
const today = new Date();
const month = `${today.getFullYear()}-${pad(today.getMonth() + 1)}`;

/** Calls the API as the person signed in on the page. */
async function api<T>(page: Page, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${server.origin}/api/v2${path}`, {
    method,
    headers: {
      Authorization: `Bearer ${await storedAccessToken(page)}`,
      "Content-Type": "application/json",
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
  return text ? JSON.parse(text).data : (undefined as T);
}

const entriesOf = (page: Page) => api<ApiEntry[]>(page, "GET", `/entries?month=${month}`);

const monthlyBudgetOf = async (page: Page) =>
  (await api<{ household: { monthlyBudget: number } }>(page, "GET", "/me")).household.monthlyBudget;

/** The budget's share per day this month, as the sheet writes it (rounded down to 100 won). */
function perDay(budget: number): string {
  const days = new Date(today.getFullYear(), today.getMonth() + 1, 0).getDate();
  return `${(Math.floor(budget / days / 100) * 100).toLocaleString("en-US")}원`;
}

/** A new person with a household of their own (made through the API), on the signed-in home. */
async function householder(viewport: typeof WIDE, label: string, locale = "ko"): Promise<Page> {
  const context = await browser.newContext({
    viewport,
    locale: "ko-KR",
    colorScheme: locale === "en" ? "dark" : "light",
    // A test here delays the sheet's code by routing its requests, which the
    // service worker would otherwise answer from its cache past the route.
    serviceWorkers: "block",
  });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), "correct-horse-7");
  await api(page, "POST", "/household", { name: "우리집", monthlyBudget: 2_000_000 });
  // The interface language the person chose, as the language switch stores it.
  if (locale === "en") await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
  await page.goto(`${server.origin}/app`);
  await page.getByRole("heading", { name: locale === "en" ? "Home" : "홈" }).waitFor();
  return page;
}

const sheetOf = (page: Page, name = "기록하기") => page.getByRole("dialog", { name });

/** Waits until the success toast shows and the sheet has gone. */
async function savedWith(page: Page, toast: string | RegExp): Promise<void> {
  await page.getByRole("status").filter({ hasText: toast }).first().waitFor();
  await sheetOf(page).waitFor({ state: "detached" });
}

/**
 * Opens an entry's edit the way a person does: its row in the month's ledger, then the
 * detail's edit button ("금액 · 날짜 고치기" in the wide side panel, "수정" in the narrow sheet),
 * which hands the entry's id to quick add.
 */
async function openEdit(page: Page, name: string, wide: boolean): Promise<void> {
  await page.goto(`${server.origin}/app/ledger`);
  const detail = page.getByRole("dialog", { name: "내역 상세" });
  if (wide) {
    await page.getByRole("option", { name: namedFirst(name) }).click();
    await detail.getByRole("button", { name: "금액 · 날짜 고치기" }).click();
  } else {
    await page.getByRole("button", { name: namedFirst(name) }).click();
    await detail.getByRole("button", { name: "수정" }).click();
  }
  await sheetOf(page).waitFor();
}

describe("quick add on a wide window", () => {
  it("records a line, keeps a refused save open with its input, edits through the sheet", async () => {
    const page = await householder(WIDE, "quick-wide");
    const shots = join(e2e.artifacts, "wide");

    // Command-K or Control-K opens the one-line form; Enter saves it.
    await page.keyboard.press("Control+k");
    const line = sheetOf(page).getByRole("textbox", { name: "한 줄 기록" });
    await line.fill("점심 12000 공동");
    await snapshot(page, shots, "quick-add-line");
    await line.press("Enter");
    await savedWith(page, "점심 12,000원을 적었어요");
    const [lunch] = await entriesOf(page);
    expect(lunch).toMatchObject({ kind: "expense", name: "점심", amount: 12000, ownerId: null });

    // A category deleted meanwhile makes the server refuse: the dialog keeps everything typed.
    const categories = await api<{ id: string; name: string; kind: string }[]>(
      page,
      "GET",
      "/categories",
    );
    const taxi = categories.find((c) => c.kind === "expense" && c.name === "교통");
    expect(taxi).toBeDefined();
    await page.getByRole("button", { name: /기록/ }).first().click();
    await line.fill("택시 15000 나");
    await sheetOf(page).getByRole("button", { name: "카테고리 정리 필요" }).click();
    await page.getByRole("menuitemradio", { name: "교통" }).click();
    await api(page, "DELETE", `/categories/${taxi?.id}`);
    await line.press("Enter");
    // The server's reason, and no retry that could never work.
    const refusal = page.getByRole("alert").filter({ hasText: "고른 카테고리가 지워졌어요" });
    await refusal.waitFor();
    expect(await refusal.getByRole("button", { name: "다시 하기" }).count()).toBe(0);
    expect(await line.inputValue()).toBe("택시 15000 나");
    expect(await sheetOf(page).getByRole("button", { name: "카테고리 교통" }).count()).toBe(1);
    // Taken after the checks: a full-page capture resizes the page under the open sheet.
    await snapshot(page, shots, "quick-add-refused");
    expect((await entriesOf(page)).map((e) => e.name)).toEqual(["점심"]);
    // Without the category the same input saves.
    await sheetOf(page).getByRole("button", { name: "카테고리 교통" }).click();
    await page.getByRole("menuitemradio", { name: "정리 필요" }).click();
    await line.press("Enter");
    await savedWith(page, "택시 15,000원을 적었어요");

    // Editing: the line starts from the entry; a changed owner and amount are saved.
    await openEdit(page, "점심", true);
    expect(await line.inputValue()).toBe("점심 12000");
    // The owner, date and category start as the entry's and change in their cells.
    await line.fill("점심 13000");
    await sheetOf(page).getByRole("button", { name: "누구 공동" }).click();
    await page.getByRole("menuitemradio", { name: "나" }).click();
    await snapshot(page, shots, "quick-add-edit");
    await line.press("Enter");
    await savedWith(page, "고쳤어요");
    const edited = (await entriesOf(page)).find((e) => e.id === lunch?.id);
    expect(edited).toMatchObject({ name: "점심", amount: 13000 });
    expect(edited?.ownerId).not.toBeNull();
    expect(await entriesOf(page)).toHaveLength(2);
  });

  it("keeps keys typed while the sheet's code loads; Enter saves after a currency choice; refuses an amount beyond the cap", async () => {
    const page = await householder(WIDE, "quick-keys");
    const shots = join(e2e.artifacts, "wide");
    // The sheet's code arrives late, as on a slow first load.
    await page.route("**/_next/static/chunks/**", async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await route.continue();
    });
    await page.keyboard.press("Control+k");
    await page.keyboard.type("커피 4500");
    const line = sheetOf(page).getByRole("textbox", { name: "한 줄 기록" });
    await line.waitFor();
    await page.unroute("**/_next/static/chunks/**");
    expect(await line.inputValue()).toBe("커피 4500");
    await page.keyboard.type(" 나");
    expect(await line.inputValue()).toBe("커피 4500 나");
    expect(await sheetOf(page).getByRole("button", { name: "닫기", exact: true }).count()).toBe(1);

    // After a choice in the currency menu, Enter saves (and does not open the menu again).
    await sheetOf(page).getByRole("button", { name: "통화 KRW, 눌러서 바꾸기" }).click();
    await page.getByRole("menuitemradio", { name: "USD" }).click();
    await page.keyboard.press("Enter");
    await savedWith(page, "커피 $4,500.00을 적었어요");
    const [coffee] = await entriesOf(page);
    expect(coffee?.original).toEqual({ amount: 4500, currency: "USD" });

    // An amount beyond what the server keeps is held back with the reason, not sent.
    await page.keyboard.press("Control+k");
    await line.fill("적금 12345678901234567890");
    const reason = sheetOf(page).getByRole("alert");
    await reason.filter({ hasText: "금액은 9,999,999,999까지 적을 수 있어요" }).waitFor();
    expect(await sheetOf(page).getByRole("button", { name: /저장/ }).isDisabled()).toBe(true);
    await snapshot(page, shots, "quick-add-over-cap");
    await line.press("Enter");
    // The largest amount the server keeps is shown whole.
    await line.fill("적금 9999999999");
    const amountCell = sheetOf(page).getByRole("button", { name: "금액 9,999,999,999" });
    expect(await amountCell.evaluate((cell) => cell.scrollWidth <= cell.clientWidth)).toBe(true);
    await snapshot(page, shots, "quick-add-ten-digits");
    await line.press("Enter");
    await savedWith(page, "적금 9,999,999,999원을 적었어요");
    expect((await entriesOf(page)).find((e) => e.name === "적금")?.amount).toBe(9_999_999_999);
  });

  it("an edit keeps a partner's change made meanwhile, and any month's entry can be edited", async () => {
    const page = await householder(WIDE, "quick-couple");
    const other = await (await browser.newContext({ locale: "ko-KR" })).newPage();
    await signUpByEmail(other, server.origin, freshEmail("quick-partner"), "correct-horse-7");
    const partnerToken = await storedAccessToken(other);
    await other.context().close();
    const { household } = await api<{ household: { inviteCode: string } }>(page, "GET", "/me");
    await fetch(`${server.origin}/api/v2/household/join`, {
      method: "POST",
      headers: { Authorization: `Bearer ${partnerToken}`, "Content-Type": "application/json" },
      body: JSON.stringify({ inviteCode: household.inviteCode }),
    });
    const categories = await api<{ id: string; name: string }[]>(page, "GET", "/categories");
    const idOf = (name: string) => categories.find((c) => c.name === name)?.id;
    const lunch = await api<ApiEntry>(page, "POST", "/entries", {
      kind: "expense",
      name: "점심",
      amount: 12000,
      currency: "KRW",
      categoryId: idOf("식비"),
      date: `${month}-01`,
    });

    // The partner sorts the entry elsewhere while the sheet is open; the edit changes the amount.
    await openEdit(page, "점심", true);
    const patched = await fetch(`${server.origin}/api/v2/entries/${lunch.id}`, {
      method: "PATCH",
      headers: { Authorization: `Bearer ${partnerToken}`, "Content-Type": "application/json" },
      body: JSON.stringify({ categoryId: idOf("카페/간식") }),
    });
    expect(patched.status).toBe(200);
    const line = sheetOf(page).getByRole("textbox", { name: "한 줄 기록" });
    await line.fill("점심 13000");
    await line.press("Enter");
    await savedWith(page, "고쳤어요");
    const kept = (await entriesOf(page)).find((e) => e.id === lunch.id);
    expect(kept).toMatchObject({ amount: 13000, categoryId: idOf("카페/간식") });

    // An entry of four months ago, reached in the ledger, opens for editing.
    const old = new Date(today.getFullYear(), today.getMonth() - 4, 10);
    const oldMonth = `${old.getFullYear()}-${pad(old.getMonth() + 1)}`;
    await api(page, "POST", "/entries", {
      kind: "expense",
      name: "보험료",
      amount: 45000,
      currency: "KRW",
      date: `${oldMonth}-10`,
    });
    await page.goto(`${server.origin}/app/ledger`);
    for (let i = 0; i < 4; i += 1) await page.getByRole("button", { name: "지난달" }).click();
    await page.getByRole("option", { name: namedFirst("보험료") }).click();
    await page
      .getByRole("dialog", { name: "내역 상세" })
      .getByRole("button", { name: "금액 · 날짜 고치기" })
      .click();
    await line.waitFor();
    expect(await line.inputValue()).toBe("보험료 45000");
    await line.fill("보험료 50000");
    await line.press("Enter");
    await savedWith(page, "고쳤어요");
    const [insurance] = await api<ApiEntry[]>(page, "GET", `/entries?month=${oldMonth}`);
    expect(insurance).toMatchObject({ name: "보험료", amount: 50000, date: `${oldMonth}-10` });
  });

  it("sets the month's budget by typing", async () => {
    const page = await householder(WIDE, "budget-wide", "en");
    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("button", { name: /Monthly budget/ }).click();
    const sheet = sheetOf(page, "Monthly budget");
    await sheet.getByText(`${perDay(2_000_000)}/day`).waitFor();
    for (let i = 0; i < 7; i += 1) await page.keyboard.press("Backspace");
    await page.keyboard.type("2500000");
    await sheet.getByText(`${perDay(2_500_000)}/day`).waitFor();
    await snapshot(page, join(e2e.artifacts, "wide"), "budget-sheet-en-dark");
    await page.keyboard.press("Enter");
    await sheet.waitFor({ state: "detached" });
    expect(await monthlyBudgetOf(page)).toBe(2_500_000);
  });
});

describe("quick add on a narrow window", () => {
  it("keeps a ten-digit amount and its unit on one line", async () => {
    const page = await householder(NARROW, "quick-narrow-digits");
    await page.getByRole("button", { name: "기록하기" }).click();
    const sheet = sheetOf(page);
    await sheet.waitFor();
    await page.keyboard.type("99999999999");
    const amount = sheet.getByRole("status");
    await amount.filter({ hasText: "9,999,999,999원" }).waitFor();
    // One line: a wrapped unit would make the block at least two lines high.
    const lines = await amount.evaluate(
      (output) =>
        output.getBoundingClientRect().height /
        Number.parseFloat(getComputedStyle(output).fontSize),
    );
    expect(lines).toBeLessThan(2);
    const box = await amount.boundingBox();
    expect((box?.x ?? -1) >= 0 && (box?.x ?? 0) + (box?.width ?? 0) <= 390).toBe(true);
    await snapshot(page, join(e2e.artifacts, "narrow"), "quick-add-ten-digits");
  });

  it("records a foreign-currency income on the keypad, edits it in its own currency, sets the budget", async () => {
    const page = await householder(NARROW, "quick-narrow");
    const shots = join(e2e.artifacts, "narrow");

    await page.getByRole("button", { name: "기록하기" }).click();
    const sheet = sheetOf(page);
    await sheet.getByRole("button", { name: /^종류/ }).click();
    await page.getByRole("menuitemradio", { name: "수입" }).click();
    await sheet.getByRole("button", { name: "통화 KRW, 눌러서 바꾸기" }).click();
    await page.getByRole("menuitemradio", { name: "USD" }).click();
    for (const key of ["1", "2", "0", "소수점", "5"]) {
      await sheet.getByRole("button", { name: key, exact: true }).click();
    }
    await sheet.getByPlaceholder("없음").fill("Bonus");
    await sheet.getByRole("status").filter({ hasText: "$120.5" }).waitFor();
    await snapshot(page, shots, "quick-add-keypad");
    await sheet.getByRole("button", { name: "저장", exact: true }).click();
    await savedWith(page, "Bonus $120.50을 적었어요");
    const [bonus] = await entriesOf(page);
    expect(bonus).toMatchObject({ kind: "income", name: "Bonus" });
    expect(bonus?.original).toEqual({ amount: 120.5, currency: "USD" });
    expect(bonus?.amount).toBeGreaterThan(120.5);

    // The edit shows the entry in dollars; a changed dollar amount is sent with its currency.
    // A name the dictionary knows is shown in the interface's language: "Bonus" reads "상여금".
    await openEdit(page, "상여금", false);
    await sheet.getByRole("status").filter({ hasText: "$120.50" }).waitFor();
    await sheet.getByRole("button", { name: "지우기" }).click();
    await sheet.getByRole("button", { name: "지우기" }).click();
    await sheet.getByRole("button", { name: "지우기" }).click();
    await sheet.getByRole("button", { name: "지우기" }).click();
    await sheet.getByRole("button", { name: "9", exact: true }).click();
    await sheet.getByRole("status").filter({ hasText: "$129" }).waitFor();
    await snapshot(page, shots, "quick-add-edit");
    await sheet.getByRole("button", { name: "저장", exact: true }).click();
    await savedWith(page, "고쳤어요");
    const [edited] = await entriesOf(page);
    expect(edited?.original).toEqual({ amount: 129, currency: "USD" });

    // The budget sheet, from the settings.
    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("button", { name: /한 달 예산/ }).click();
    const budget = sheetOf(page, "한 달 예산");
    await budget.getByRole("radio", { name: "250만" }).click();
    await budget.getByText(`하루 ${perDay(2_500_000)}`).waitFor();
    await snapshot(page, shots, "budget-sheet");
    await budget.getByRole("button", { name: "저장" }).click();
    await budget.waitFor({ state: "detached" });
    expect(await monthlyBudgetOf(page)).toBe(2_500_000);
  });
});
