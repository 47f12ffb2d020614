import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { eventually } from "./support/eventually";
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
    await page.waitForURL("**/app/settings/fixed");
    await page.getByText("아직 고정비가 없어요").waitFor();
    await snapshot(page, shots, "empty");

    // Add: a monthly cost on the 28th, recorded automatically (the default).
    await page
      .getByRole("button", { name: wide ? "고정비 추가" : "추가", exact: true })
      .first()
      .click();
    const editor = page.getByRole("dialog", { name: "고정비 추가" });
    // A new cost starts in its name.
    const newName = editor.getByRole("textbox", { name: "이름" });
    await expect.poll(() => newName.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type("넷플릭스");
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
    // It stands in the group the server's paid state gives it.
    const [shown, other] = added?.paidThisMonth ? ["낸 것", "남은 것"] : ["남은 것", "낸 것"];
    await page.getByText(shown, { exact: true }).waitFor();
    expect(await page.getByText(other, { exact: true }).count()).toBe(0);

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
      // The sheet leaves by a step back in history: reloading before that step ends aborts it.
      await sheet.waitFor({ state: "hidden" });
      await expect
        .poll(() => page.evaluate(() => (history.state as { bvSheet?: boolean } | null)?.bvSheet))
        .not.toBe(true);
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

interface WireCategory {
  id: string;
  name: string;
  icon: string;
  kind: string;
  budget: number | null;
  order: number;
}

const expenseCategories = async (api: HouseholdApi) =>
  (await api<WireCategory[]>("GET", "/categories"))
    .filter((category) => category.kind === "expense")
    .sort((a, b) => a.order - b.order);

/** Adds one expense of this month in the named category and returns its id. */
async function expenseIn(
  api: HouseholdApi,
  categoryId: string | undefined,
  name: string,
): Promise<string> {
  const today = new Date();
  const date = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}-${String(today.getDate()).padStart(2, "0")}`;
  const entry = await api<{ id: string }>("POST", "/entries", {
    kind: "expense",
    name,
    amount: 12000,
    currency: "KRW",
    date,
    categoryId,
    ownerId: null,
  });
  return entry.id;
}

async function categoryOfEntry(api: HouseholdApi, id: string): Promise<string | null | undefined> {
  const today = new Date();
  const month = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}`;
  const list = await api<{ id: string; categoryId: string | null }[]>(
    "GET",
    `/entries?month=${month}`,
  );
  return list.find((entry) => entry.id === id)?.categoryId;
}

describe("categories on a wide window", () => {
  it("adds, refuses a duplicate, renames, sets a budget, reorders by keyboard, merges and deletes", async () => {
    const { page, api } = await household(WIDE, "categories-wide");
    const shots = join(e2e.artifacts, "settings-categories", "wide");
    const start = await expenseCategories(api);
    const byName = new Map(start.map((category) => [category.name, category.id]));
    const cafeEntry = await expenseIn(api, byName.get("카페/간식"), "라떼");
    const studyEntry = await expenseIn(api, byName.get("교육"), "서점");
    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("link", { name: "카테고리 · 예산" }).click();
    await page.waitForURL("**/app/settings/categories");
    const list = page.getByRole("list", { name: "카테고리" });
    const row = (name: string) => list.getByRole("listitem").filter({ hasText: name });
    await row("식비").waitFor();
    expect(await list.getByRole("listitem").count()).toBe(start.length);
    await snapshot(page, shots, "list");

    // Add with an icon; Enter submits and the row closes.
    await page.getByRole("button", { name: "카테고리 추가" }).first().click();
    const name = page.getByRole("textbox", { name: "이름" });
    await name.fill("군것질");
    const gift = page.getByRole("radio", { name: "선물" });
    await gift.click();
    await expect.poll(() => gift.getAttribute("aria-checked")).toBe("true");
    // The visible part only: a full-page shot resizes the window, which may switch layouts.
    await page.screenshot({ path: join(shots, "add.png") });
    await name.press("Enter");
    await row("군것질").waitFor();
    const added = await eventually(
      () => expenseCategories(api),
      (list) => list.some((c) => c.name === "군것질"),
    );
    expect(added.at(-1)).toMatchObject({ name: "군것질", icon: "gift", budget: null });

    // A duplicate name is refused and the row keeps what was typed.
    await page.getByRole("button", { name: "카테고리 추가" }).first().click();
    await name.fill("식비");
    await name.press("Enter");
    await page.getByText("같은 이름의 카테고리가 있어요").waitFor();
    expect(await name.inputValue()).toBe("식비");
    await name.press("Escape");
    await expect.poll(() => name.count()).toBe(0);

    // Rename in place.
    await page.getByRole("button", { name: "군것질 더 보기" }).click();
    await page.getByRole("menuitem", { name: "이름 바꾸기" }).click();
    const rename = page.getByRole("textbox", { name: "군것질 이름" });
    await rename.fill("야식");
    await rename.press("Enter");
    await eventually(
      () => expenseCategories(api),
      (list) => list.some((c) => c.name === "야식"),
    );
    expect(
      await page
        .getByRole("button", { name: "야식 더 보기" })
        .evaluate((el) => el === document.activeElement),
    ).toBe(true);

    // A budget, then cleared again with an empty text.
    await row("야식").getByRole("button", { name: "예산 정하기" }).click();
    const budget = page.getByRole("textbox", { name: "야식 예산" });
    await budget.fill("50000");
    await budget.press("Enter");
    await eventually(
      () => expenseCategories(api),
      (list) => list.find((c) => c.name === "야식")?.budget === 50000,
    );
    await page.getByRole("button", { name: "야식 예산 50,000원, 바꾸기" }).click();
    await budget.fill("");
    await budget.press("Enter");
    await eventually(
      () => expenseCategories(api),
      (list) => list.find((c) => c.name === "야식")?.budget === null,
    );

    // Keyboard reordering: the last row moves up one place and keeps the focus.
    const grip = page.getByRole("button", { name: "야식 순서 바꾸기" });
    await grip.focus();
    await grip.press("ArrowUp");
    const moved = await eventually(
      () => expenseCategories(api),
      (list) => list.at(-2)?.name === "야식",
    );
    expect(moved.map((c) => c.name)).toEqual([
      ...start.slice(0, -1).map((c) => c.name),
      "야식",
      start.at(-1)?.name,
    ]);
    await expect.poll(() => grip.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.reload();
    await row("야식").waitFor();
    expect(
      await list
        .getByRole("listitem")
        .evaluateAll((items) => items.map((item) => item.textContent)),
    ).toHaveLength(start.length + 1);
    expect(
      await list
        .getByRole("listitem")
        .nth(start.length - 1)
        .textContent(),
    ).toContain("야식");
    await englishDark(page, shots, "list-en-dark", "Categories & budgets");
    await page.reload();

    // Merge: the cafe's entries move to food.
    await page.getByRole("button", { name: "카페/간식 더 보기" }).click();
    await page.getByRole("menuitem", { name: "합치기" }).click();
    await page
      .getByRole("dialog", { name: "카페/간식 합치기" })
      .getByRole("button", { name: "식비" })
      .click();
    const mergeAsk = page.getByRole("dialog", { name: "카페/간식 카테고리를 식비에 합칠까요?" });
    await snapshot(page, shots, "merge");
    await mergeAsk.getByRole("button", { name: "합치기" }).click();
    await page.getByText("식비에 합쳤어요").waitFor();
    await expect.poll(() => row("카페/간식").count()).toBe(0);
    expect(await categoryOfEntry(api, cafeEntry)).toBe(byName.get("식비"));

    // Delete: the entries become unsorted.
    await page.getByRole("button", { name: "교육 더 보기" }).click();
    await page.getByRole("menuitem", { name: "지우기" }).click();
    await page
      .getByRole("dialog", { name: "교육 카테고리를 지울까요?" })
      .getByRole("button", { name: "지우기" })
      .click();
    await expect.poll(() => row("교육").count()).toBe(0);
    expect(await categoryOfEntry(api, studyEntry)).toBeNull();
    await page.context().close();
  });
});

describe("categories on a narrow window", () => {
  it("adds in the sheet, renames with a budget, and deletes", async () => {
    const { page, api } = await household(NARROW, "categories-narrow");
    const shots = join(e2e.artifacts, "settings-categories", "narrow");
    const start = await expenseCategories(api);
    const studyEntry = await expenseIn(api, start.find((c) => c.name === "교육")?.id, "서점");
    await page.goto(`${server.origin}/app/settings/categories`);
    const list = page.getByRole("list", { name: "카테고리" });
    await list.getByRole("button", { name: /^식비, / }).waitFor();
    await snapshot(page, shots, "list");

    await page.getByRole("button", { name: "추가", exact: true }).click();
    const sheet = page.getByRole("dialog", { name: "카테고리 추가" });
    await sheet.getByRole("textbox", { name: "이름" }).fill("군것질");
    await sheet.getByRole("radio", { name: "선물" }).click();
    await snapshot(page, shots, "add");
    await sheet.getByRole("button", { name: "저장" }).click();
    const snack = list.getByRole("button", { name: /^군것질, / });
    await snack.waitFor();
    expect((await expenseCategories(api)).at(-1)).toMatchObject({ name: "군것질", icon: "gift" });

    // Named in words: the category, its spending and its budget.
    await list.getByRole("button", { name: "군것질, 쓴 돈 0원, 예산 없음", exact: true }).waitFor();
    await snack.click();
    const edit = page.getByRole("dialog", { name: "군것질" });
    await edit.getByRole("button", { name: "이름 바꾸기" }).click();
    await edit.getByRole("textbox", { name: "이름" }).fill("야식");
    for (const key of ["3", "0", "0", "0", "0"])
      await edit.getByRole("button", { name: key, exact: true }).click();
    await snapshot(page, shots, "sheet");
    await edit.getByRole("button", { name: "저장" }).click();
    await list
      .getByRole("button", { name: "야식, 쓴 돈 0원, 예산 30,000원", exact: true })
      .waitFor();
    expect((await expenseCategories(api)).at(-1)).toMatchObject({ name: "야식", budget: 30000 });
    await englishDark(page, shots, "list-en-dark", "Categories & budgets");
    await page.reload();

    await list.getByRole("button", { name: /^교육, / }).click();
    await page
      .getByRole("dialog", { name: "교육" })
      .getByRole("button", { name: "지우기", exact: true })
      .last()
      .click();
    await page
      .getByRole("dialog", { name: "교육 카테고리를 지울까요?" })
      .getByRole("button", { name: "지우기" })
      .click();
    await expect.poll(() => list.getByRole("button", { name: /^교육, / }).count()).toBe(0);
    expect(await page.getByRole("dialog").count()).toBe(0);
    expect(await categoryOfEntry(api, studyEntry)).toBeNull();

    // The monthly budget keypad stops at what the server takes: a thirteenth nine and a
    // digit past 100,000,000,000 are ignored, and both amounts are stored.
    const budget = page.getByRole("dialog", { name: "한 달 예산" });
    const budgetOf = async () =>
      (await api<{ household: { monthlyBudget: number } }>("GET", "/me")).household.monthlyBudget;
    for (const [keys, stored] of [
      ["9999999999999", 99_999_999_999],
      ["1000000000000", 100_000_000_000],
    ] as const) {
      await page.getByRole("button", { name: /^한 달 예산/ }).click();
      for (let i = 0; i < 12; i += 1) await budget.getByRole("button", { name: "지우기" }).click();
      for (const key of keys) await budget.getByRole("button", { name: key, exact: true }).click();
      if (stored === 100_000_000_000) {
        await snapshot(page, shots, "budget-largest");
        await page.emulateMedia({ colorScheme: "dark" });
        await page.waitForTimeout(400);
        await snapshot(page, shots, "budget-largest-dark");
      }
      await budget.getByRole("button", { name: "저장" }).click();
      await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
      expect(await budgetOf()).toBe(stored);
    }
    await page.context().close();
  });
});
