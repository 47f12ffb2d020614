import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, namedFirst, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, dayKey, type HouseholdApi, type WireEntry } from "./support/householdApi";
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

const apiOf = (token: string) => apiAs(server.origin, token);
const TODAY = new Date();
const THIS_MONTH = dayKey(TODAY).slice(0, 7);
const LAST_MONTH_DAY = dayKey(new Date(TODAY.getFullYear(), TODAY.getMonth() - 1, 15));
const FIRST_OF_MONTH = `${THIS_MONTH}-01`;

interface Couple {
  page: Page;
  api: HouseholdApi;
  me: string;
  partner: string;
  partnerName: string;
  categories: Map<string, string>;
  entries: Map<string, string>;
}

/**
 * A household of two people with a month of entries of both, one entry of the
 * month before, and unsorted expenses; the page is the creator's, on the ledger.
 */
async function couple(viewport: typeof WIDE, label: string): Promise<Couple> {
  // Without motion, so screenshots show sheets in place.
  const context = await browser.newContext({ viewport, locale: "ko-KR", reducedMotion: "reduce" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(`${label}-a`), PASSWORD);
  const api = apiOf(await storedAccessToken(page));
  const other = await (await browser.newContext({ locale: "ko-KR" })).newPage();
  await signUpByEmail(other, server.origin, freshEmail(`${label}-b`), PASSWORD);
  const otherApi = apiOf(await storedAccessToken(other));
  await other.context().close();

  const created = await api<{ inviteCode: string }>("POST", "/household", { name: "우리집" });
  await otherApi("POST", "/household/join", { inviteCode: created.inviteCode });
  const mine = await api<{ me: { id: string }; household: { members: { id: string }[] } }>(
    "GET",
    "/me",
  );
  const theirs = await otherApi<{ me: { id: string; name: string } }>("GET", "/me");
  const categories = new Map(
    (await api<{ id: string; name: string }[]>("GET", "/categories")).map((c) => [c.name, c.id]),
  );
  const me = mine.me.id;
  const partner = theirs.me.id;
  const seed: [string, Record<string, unknown>][] = [
    [
      "점심 김밥",
      { amount: 8000, categoryId: categories.get("식비"), ownerId: me, date: FIRST_OF_MONTH },
    ],
    ["라떼", { amount: 5500, categoryId: categories.get("카페/간식"), ownerId: partner }],
    [
      "서점",
      { amount: 23000, categoryId: categories.get("교육"), ownerId: null, memo: "소설 두 권" },
    ],
    ["월급", { kind: "income", amount: 3000000, ownerId: me }],
    ["스타벅스 강남", { amount: 6100, ownerId: partner }],
    ["이마트 장보기", { amount: 54000, ownerId: null }],
    [
      "지난달 꽃집",
      { amount: 31000, categoryId: categories.get("기타"), ownerId: me, date: LAST_MONTH_DAY },
    ],
  ];
  const entries = new Map<string, string>();
  for (const [name, fields] of seed) {
    const entry = await api<WireEntry>("POST", "/entries", {
      kind: "expense",
      name,
      currency: "KRW",
      date: dayKey(TODAY),
      ...fields,
    });
    entries.set(name, entry.id);
  }
  await page.goto(`${server.origin}/app/ledger`);
  return { page, api, me, partner, partnerName: theirs.me.name, categories, entries };
}

async function entryById(
  c: Couple,
  name: string,
  month = THIS_MONTH,
): Promise<WireEntry | undefined> {
  const list = await c.api<WireEntry[]>("GET", `/entries?month=${month}`);
  return list.find((entry) => entry.id === c.entries.get(name));
}

/** Retries an API read until it holds (the page sends its writes in the background). */
async function eventually(check: () => Promise<boolean>): Promise<void> {
  for (let i = 0; i < 50; i += 1) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("the server never showed the change");
}

/** The same page in English and dark, for the screenshots of both. */
async function englishDark(page: Page, folder: string, name: string): Promise<void> {
  await page.emulateMedia({ colorScheme: "dark" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
  await page.reload();
  await page
    .getByRole("searchbox", { name: "Search by store, memo or amount" })
    .or(page.getByRole("button", { name: "Search" }))
    .waitFor();
  await page
    .getByRole("option", { name: "라떼" })
    .or(page.getByRole("button", { name: "라떼" }))
    .waitFor();
  await snapshot(page, folder, name);
}

const month = (key: string) => `${Number(key.slice(5, 7))}월`;

describe("the month ledger on a wide window", () => {
  it("browses months, filters, changes and deletes in bulk with undo, and edits in the side panel", async () => {
    const c = await couple(WIDE, "ledger-wide");
    const { page } = c;
    const shots = join(e2e.artifacts, "wide");
    const list = page.getByRole("listbox", { name: `${month(THIS_MONTH)} 내역` });
    const row = (name: string) => list.getByRole("option", { name: namedFirst(name) });
    await row("라떼").waitFor();
    expect(await list.getByRole("option").count()).toBe(6);
    await snapshot(page, shots, "ledger");
    // Income amounts in the accent colour, expenses in ink: the amount is the row's last cell.
    const colours = await page.evaluate(() => {
      const probe = (value: string) => {
        const element = document.createElement("span");
        element.style.color = value;
        document.body.append(element);
        const colour = getComputedStyle(element).color;
        element.remove();
        return colour;
      };
      const amountOf = (name: string) => {
        const row = [...document.querySelectorAll('[role="option"]')].find((option) =>
          option.textContent?.includes(name),
        );
        const cell = row?.lastElementChild;
        return cell ? getComputedStyle(cell).color : null;
      };
      return {
        income: amountOf("월급"),
        expense: amountOf("라떼"),
        accent: probe("var(--accent)"),
        ink: probe("var(--text)"),
      };
    });
    expect(colours.income).toBe(colours.accent);
    expect(colours.expense).toBe(colours.ink);
    expect(colours.accent).not.toBe(colours.ink);

    // Owner filter: the partner's rows only.
    await page.getByRole("button", { name: /^누구/ }).click();
    await page.getByRole("menuitemradio", { name: c.partnerName }).click();
    await expect.poll(() => list.getByRole("option").count()).toBe(2);
    expect(await row("라떼").isVisible()).toBe(true);
    expect(await row("스타벅스 강남").isVisible()).toBe(true);
    await page.getByRole("button", { name: /^누구/ }).click();
    await page.getByRole("menuitemradio", { name: "전체" }).click();

    // Category filter: one category, then the unsorted ones.
    await page.getByRole("button", { name: /^카테고리/ }).click();
    await page.getByRole("menuitemradio", { name: "카페/간식" }).click();
    await expect.poll(() => list.getByRole("option").count()).toBe(1);
    await page.getByRole("button", { name: /^카테고리/ }).click();
    await page.getByRole("menuitemradio", { name: "정리 필요" }).click();
    await expect.poll(() => list.getByRole("option").count()).toBe(2);
    await snapshot(page, shots, "ledger-filtered");
    await page.getByRole("button", { name: /^카테고리/ }).click();
    await page.getByRole("menuitemradio", { name: "전체" }).click();

    // The search field filters the shown month: by amount with a comma and 원, by memo.
    const search = page.getByRole("searchbox", { name: "가게, 메모, 금액으로 찾기" });
    await search.fill("5,500원");
    await expect.poll(() => list.getByRole("option").count()).toBe(1);
    await search.fill("소설");
    await expect.poll(() => list.getByRole("option").count()).toBe(1);
    await search.press("Escape");
    await expect.poll(() => list.getByRole("option").count()).toBe(6);

    // Month navigation: last month has its own entry; the current month has no next.
    expect(await page.getByRole("button", { name: "다음 달" }).isDisabled()).toBe(true);
    await page.getByRole("button", { name: "지난달" }).click();
    const earlier = page.getByRole("listbox", { name: `${month(LAST_MONTH_DAY)} 내역` });
    await earlier.getByRole("option", { name: "지난달 꽃집" }).waitFor();
    await page.getByRole("button", { name: "다음 달" }).click();
    await row("라떼").waitFor();

    // Bulk category change of two rows.
    expect(await page.getByRole("link", { name: "리포트" }).count()).toBe(1);
    await row("스타벅스 강남").press("Space");
    await row("이마트 장보기").press("Space");
    const toolbar = page.getByRole("toolbar", { name: "선택한 내역" });
    await expect.poll(() => toolbar.textContent()).toContain("2건 · 60,100원");
    // The toolbar takes the dock's place.
    expect(await page.getByRole("link", { name: "리포트" }).count()).toBe(0);
    await snapshot(page, shots, "ledger-selected");
    await toolbar.getByRole("button", { name: "카테고리 바꾸기" }).click();
    await page.getByRole("menuitem", { name: "식비" }).click();
    await eventually(async () => {
      const a = await entryById(c, "스타벅스 강남");
      const b = await entryById(c, "이마트 장보기");
      return (
        a?.categoryId === c.categories.get("식비") && b?.categoryId === c.categories.get("식비")
      );
    });
    expect(await toolbar.isVisible()).toBe(false);

    // The side panel: owner and memo change on the spot and stay.
    await row("서점").click();
    const panel = page.getByRole("dialog", { name: "내역 상세" });
    await panel.getByRole("button", { name: "공동" }).click();
    await page.getByRole("menuitemradio", { name: c.partnerName }).click();
    await panel.getByRole("button", { name: "소설 두 권" }).click();
    await panel.getByRole("textbox", { name: "메모" }).fill("  소설 세 권 ");
    await panel.getByRole("textbox", { name: "메모" }).press("Enter");
    await panel.getByRole("button", { name: "소설 세 권" }).waitFor();
    await snapshot(page, shots, "ledger-detail");
    await eventually(async () => {
      const entry = await entryById(c, "서점");
      return entry?.ownerId === c.partner && entry?.memo === "소설 세 권";
    });
    await page.reload();
    await row("서점").click();
    await panel.getByRole("button", { name: "소설 세 권" }).waitFor();
    expect(await panel.getByRole("button", { name: c.partnerName }).isVisible()).toBe(true);
    // Stepping moves the same panel to the neighbouring row and back.
    const heroName = panel.locator("p").first();
    const next = panel.getByRole("button", { name: "다음 내역" });
    const previous = panel.getByRole("button", { name: "이전 내역" });
    if (await next.isEnabled()) {
      await next.click();
      await expect.poll(() => heroName.textContent()).not.toBe("서점");
      await previous.click();
    } else {
      await previous.click();
      await expect.poll(() => heroName.textContent()).not.toBe("서점");
      await next.click();
    }
    await expect.poll(() => heroName.textContent()).toBe("서점");
    await panel.getByRole("button", { name: "닫기" }).click();
    await panel.waitFor({ state: "detached" });

    // Bulk delete of three rows, then undo.
    for (const name of ["라떼", "서점", "월급"]) await row(name).press("Space");
    await page
      .getByRole("toolbar", { name: "선택한 내역" })
      .getByRole("button", { name: "지우기" })
      .click();
    await expect.poll(() => list.getByRole("option").count()).toBe(3);
    await page.getByText("3건을 지웠어요").waitFor();
    await snapshot(page, shots, "ledger-deleted");
    await eventually(async () => (await entryById(c, "라떼")) === undefined);
    await page.getByRole("button", { name: "되돌리기" }).click();
    await expect.poll(() => list.getByRole("option").count()).toBe(6);
    await eventually(async () => (await entryById(c, "월급")) !== undefined);
    await englishDark(page, shots, "ledger-en-dark");
    await page.context().close();
  });
});

describe("the month ledger on a narrow window", () => {
  it("lists the month, searches across months and shows an entry's detail", async () => {
    const c = await couple(NARROW, "ledger-narrow");
    const { page } = c;
    const shots = join(e2e.artifacts, "narrow");
    await page.getByRole("button", { name: "라떼" }).waitFor();
    await page.getByRole("link", { name: "정리할 내역 2건" }).waitFor();
    await snapshot(page, shots, "ledger");

    // The search asks the server across every month.
    await page.getByRole("button", { name: "검색" }).click();
    const field = page.getByRole("searchbox", { name: "가게, 메모, 금액으로 찾기" });
    await field.fill("꽃집");
    const found = page.getByRole("button", { name: "지난달 꽃집" });
    await found.waitFor();
    // One clear button, ours: the browser's own would sit at the field's right end,
    // where a click now only places the caret.
    const box = await field.boundingBox();
    if (!box) throw new Error("the search field has no box");
    await page.mouse.click(box.x + box.width - 20, box.y + box.height / 2);
    expect(await field.inputValue()).toBe("꽃집");
    expect(await page.getByRole("button", { name: "지우기" }).count()).toBe(1);
    expect(await found.textContent()).toContain(
      `${month(LAST_MONTH_DAY)} ${Number(LAST_MONTH_DAY.slice(8))}일`,
    );
    await snapshot(page, shots, "ledger-search");
    await page.getByRole("button", { name: "취소" }).click();

    await page.getByRole("button", { name: "서점" }).click();
    const sheet = page.getByRole("dialog", { name: "내역 상세" });
    await sheet.getByText("소설 두 권").waitFor();
    await snapshot(page, shots, "ledger-detail");
    await sheet.getByRole("button", { name: "삭제" }).click();
    await page.getByText("지웠어요", { exact: true }).waitFor();
    expect(await page.getByRole("button", { name: "서점" }).count()).toBe(0);
    await englishDark(page, shots, "ledger-en-dark");

    // The expense list of the month, with its owner chips.
    await page.emulateMedia({ colorScheme: "light" });
    await page.evaluate(() => localStorage.setItem("bv:locale", "ko"));
    await page.goto(`${server.origin}/app/ledger/expense`);
    await page.getByRole("heading", { name: "지출" }).waitFor();
    const rows = page.locator("[data-row-id]");
    await expect.poll(() => rows.count()).toBe(4);
    await page.getByRole("button", { name: "나", exact: true }).click();
    await expect.poll(() => rows.count()).toBe(1);
    await snapshot(page, shots, "expense-list");
    // In English the month menu reads as a count of entries, not as a date.
    await page.emulateMedia({ colorScheme: "dark" });
    await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
    await page.reload();
    const english = `${new Date(`${THIS_MONTH}-01T12:00:00`).toLocaleString("en-US", { month: "short" })} · 4 entries`;
    await page.getByText(english, { exact: true }).waitFor();
    await snapshot(page, shots, "expense-list-en-dark");
    await page.context().close();
  });
});

describe("the sorting inbox", () => {
  it("sorts two unsorted expenses through their suggestions on a wide window", async () => {
    const c = await couple(WIDE, "sort-wide");
    const { page } = c;
    const shots = join(e2e.artifacts, "wide");
    const unsorted = await c.api<WireEntry[]>("GET", "/entries?unsorted=true");
    expect(unsorted).toHaveLength(2);
    const sortLink = page.getByRole("link", { name: "정리 2" });
    await sortLink.click();
    await page.getByRole("heading", { name: "정리할 내역 2건" }).waitFor();
    const starbucks = page.getByRole("group", { name: /^스타벅스 강남/ });
    const firstChoice = starbucks.getByRole("radio").first();
    expect(await firstChoice.getAttribute("aria-checked")).toBe("true");
    await snapshot(page, shots, "sort");

    // The keyboard: down to the second row and pick its first choice again.
    await page
      .getByRole("group", { name: /^이마트 장보기|^스타벅스 강남/ })
      .first()
      .focus();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("1");
    await page.keyboard.press("Control+Enter");
    await page.waitForURL((url) => url.pathname === "/app/ledger");
    await page.getByText("2건을 저장했어요").waitFor();
    await expect.poll(() => page.getByRole("link", { name: /^정리/ }).count()).toBe(0);

    const sorted = await c.api<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`);
    const expense = await c.api<{ id: string; kind: string; order: number }[]>(
      "GET",
      "/categories",
    );
    const firstByOrder = expense
      .filter((category) => category.kind === "expense")
      .sort((a, b) => a.order - b.order)[0]?.id;
    for (const before of unsorted) {
      const after = sorted.find((entry) => entry.id === before.id);
      expect(after?.categoryId).toBe(before.suggestedCategoryIds?.[0] ?? firstByOrder);
    }
    await page.context().close();
  });

  it("acts on the first click on any chip of a row that is not active, and keeps the save bar above the dock", async () => {
    const c = await couple(WIDE, "sort-click");
    const { page } = c;
    const shots = join(e2e.artifacts, "wide");
    // Enough unsorted rows that the list runs under the sticky save bar.
    for (let i = 1; i <= 8; i += 1) {
      await c.api("POST", "/entries", {
        kind: "expense",
        name: `편의점 ${i}`,
        amount: 1000 * i,
        currency: "KRW",
        date: dayKey(TODAY),
        ownerId: c.me,
      });
    }
    await page.goto(`${server.origin}/app/ledger/sort`);
    await page.getByRole("heading", { name: "정리할 내역 10건" }).waitFor();
    // Two rows that are not active, held by their entry ids (activation changes which are idle).
    const idle = page.locator("[data-item]:not([data-active])");
    const lastChipId = await idle.nth(1).getAttribute("data-item");
    const menuId = await idle.nth(3).getAttribute("data-item");
    const lastChipRow = page.locator(`[data-item="${lastChipId}"]`);
    const menuRow = page.locator(`[data-item="${menuId}"]`);
    expect(await menuRow.getAttribute("data-active")).toBeNull();

    // One click on the last quick chip of a row that is not active picks it.
    const chip = lastChipRow.getByRole("radio").last();
    const label = await chip.evaluate((element) =>
      [...element.childNodes]
        .filter((node) => node.nodeName !== "KBD")
        .map((node) => node.textContent)
        .join(""),
    );
    await chip.click();
    await expect.poll(() => chip.getAttribute("aria-checked"), { timeout: 2_000 }).toBe("true");
    expect(await lastChipRow.getAttribute("data-active")).not.toBeNull();

    // One click on "다른 것" of another row that is not active opens its menu.
    await menuRow.getByRole("button", { name: "다른 것" }).click();
    const other = page.getByRole("menuitem").last();
    await other.waitFor();
    const otherName = await other.textContent();
    await other.click();
    await menuRow.getByRole("button", { name: otherName ?? "" }).waitFor();

    // The save bar sits above the dock, within the window.
    await page.mouse.wheel(0, -10_000);
    const save = page.getByRole("button", { name: "10건 저장" });
    const bar = await save.locator("..").boundingBox();
    const dock = await page.getByRole("navigation", { name: "메뉴" }).locator("..").boundingBox();
    expect(bar && dock).toBeTruthy();
    if (!bar || !dock) return;
    expect(bar.y + bar.height).toBeLessThanOrEqual(dock.y);
    expect(bar.y).toBeGreaterThan(0);
    await page.screenshot({ path: join(shots, "sort-picked.png") });
    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(shots, "sort-picked-dark.png") });

    await save.click();
    await page.waitForURL((url) => url.pathname === "/app/ledger");
    const names = new Map(
      (await c.api<{ id: string; name: string }[]>("GET", "/categories")).map((category) => [
        category.id,
        category.name,
      ]),
    );
    const month = await c.api<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`);
    const categoryOf = (id: string | null) =>
      names.get(month.find((entry) => entry.id === id)?.categoryId ?? "");
    expect(categoryOf(lastChipId)).toBe(label);
    expect(categoryOf(menuId)).toBe(otherName);
    await page.context().close();
  });

  it("saves one, skips one and sums up on a narrow window", async () => {
    const c = await couple(NARROW, "sort-narrow");
    const { page } = c;
    const shots = join(e2e.artifacts, "narrow");
    await page.getByRole("link", { name: "정리할 내역 2건" }).click();
    const sheet = page.getByRole("dialog", { name: "정리" });
    await sheet.getByText("2건 중 1번째").waitFor();
    await snapshot(page, shots, "sort");
    const before = await c.api<WireEntry[]>("GET", "/entries?unsorted=true");
    const chosen = sheet.getByRole("radio").nth(1);
    const chosenName = await chosen.textContent();
    await chosen.click();
    await sheet.getByRole("button", { name: "저장", exact: true }).click();
    await sheet.getByText("2건 중 2번째").waitFor();
    await sheet.getByRole("button", { name: "건너뛰기" }).click();
    const done = page.getByRole("dialog", { name: "정리 끝" });
    await done.getByText("1건을 저장했어요").waitFor();
    await snapshot(page, shots, "sort-done");
    await done.getByRole("button", { name: "확인" }).click();
    await page.waitForURL((url) => url.pathname === "/app/ledger");
    await page.getByRole("link", { name: "정리할 내역 1건" }).waitFor();

    const categories = await c.api<{ id: string; name: string }[]>("GET", "/categories");
    const left = await c.api<WireEntry[]>("GET", "/entries?unsorted=true");
    expect(left).toHaveLength(1);
    const month = await c.api<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`);
    const saved = month.find(
      (entry) => entry.id !== left[0]?.id && before.some((b) => b.id === entry.id),
    );
    expect(categories.find((category) => category.id === saved?.categoryId)?.name).toBe(chosenName);
    await page.context().close();
  });
});
