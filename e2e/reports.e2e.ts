import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, dayKey } from "./support/householdApi";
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

const TODAY = new Date();
/** The first day of the month `back` months before the current one. */
const firstOf = (back: number) => dayKey(new Date(TODAY.getFullYear(), TODAY.getMonth() - back, 1));
const monthOf = (back: number) => firstOf(back).slice(0, 7);
const monthLabel = (back: number) => `${Number(monthOf(back).slice(5, 7))}월`;
const yearMonthLabel = (back: number) =>
  `${Number(monthOf(back).slice(0, 4))}년 ${Number(monthOf(back).slice(5, 7))}월`;

/**
 * A couple with a budget of 1,000,000 and a saving goal of 500,000: this month
 * 200,000 spent (식비 120,000 against its budget of 100,000, 카페/간식 30,000,
 * 50,000 unsorted), an income and a saving; last month a saving and one
 * expense; two months back one expense; three months back nothing.
 */
async function couple(
  viewport: typeof WIDE,
  label: string,
): Promise<{ page: Page; partner: string }> {
  const context = await browser.newContext({ viewport, locale: "ko-KR", reducedMotion: "reduce" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(`${label}-a`), PASSWORD);
  const api = apiAs(server.origin, await storedAccessToken(page));
  const other = await (await browser.newContext({ locale: "ko-KR" })).newPage();
  await signUpByEmail(other, server.origin, freshEmail(`${label}-b`), PASSWORD);
  const otherApi = apiAs(server.origin, await storedAccessToken(other));
  await other.context().close();

  const created = await api<{ inviteCode: string }>("POST", "/household", {
    name: "우리집",
    monthlyBudget: 1_000_000,
  });
  await api("PATCH", "/household", { savingGoal: 500_000 });
  await otherApi("POST", "/household/join", { inviteCode: created.inviteCode });
  const me = (await api<{ me: { id: string } }>("GET", "/me")).me.id;
  const partner = await otherApi<{ me: { id: string; name: string } }>("GET", "/me");
  const categories = new Map(
    (await api<{ id: string; name: string }[]>("GET", "/categories")).map((c) => [c.name, c.id]),
  );
  await api("PATCH", `/categories/${categories.get("식비")}`, { budget: 100_000 });
  const entries: Record<string, unknown>[] = [
    { name: "장보기", amount: 120_000, categoryId: categories.get("식비"), ownerId: me },
    {
      name: "라떼",
      amount: 30_000,
      categoryId: categories.get("카페/간식"),
      ownerId: partner.me.id,
    },
    { name: "다이소", amount: 50_000, categoryId: null, ownerId: null },
    { name: "월급", kind: "income", amount: 3_000_000, ownerId: me },
    { name: "적금", kind: "saving", amount: 300_000, ownerId: null },
    { name: "지난달 적금", kind: "saving", amount: 250_000, ownerId: null, date: firstOf(1) },
    { name: "지난달 외식", amount: 80_000, ownerId: me, date: firstOf(1) },
    { name: "두 달 전 영화", amount: 40_000, ownerId: partner.me.id, date: firstOf(2) },
  ];
  for (const fields of entries) {
    await api("POST", "/entries", {
      kind: "expense",
      currency: "KRW",
      date: firstOf(0),
      ...fields,
    });
  }
  await page.goto(`${server.origin}/app/reports`);
  return { page, partner: partner.me.name };
}

/** A4 (210 mm) less the 14 mm page margins on both sides, in CSS pixels. */
const A4_PRINTABLE = Math.floor(((210 - 28) / 25.4) * 96);

/** The report's charts that reach beyond `width` pixels or are not drawn at all, by name. */
function chartsOverflowing(page: Page, width: number): Promise<string[]> {
  return page.evaluate(
    (limit) =>
      [...document.querySelectorAll("[data-report] [role=img]")]
        .filter((chart) => {
          const report = document.querySelector("[data-report]");
          const left = report?.getBoundingClientRect().left ?? 0;
          const box = chart.getBoundingClientRect();
          const cut = box.right - left > limit + 0.5 || (report?.scrollWidth ?? 0) > limit + 0.5;
          return cut || box.width === 0;
        })
        .map((chart) => chart.getAttribute("aria-label") ?? "?"),
    width,
  );
}

const shownMonth = (page: Page) => new URL(page.url()).searchParams.get("month");

describe("the month report on a wide window", () => {
  it("shows this month's figures, walks back three months and forward again, and prints on A4", async () => {
    const { page, partner } = await couple(WIDE, "reports-wide");
    const shots = join(e2e.artifacts, "wide");
    const used = page.getByRole("img", { name: "예산의 20% 사용" });
    await used.first().waitFor();
    expect(await page.getByRole("heading", { level: 1 }).textContent()).toContain(monthLabel(0));
    // Categories against their budgets, unsorted spending last.
    await page.getByRole("img", { name: "식비 예산 100,000원 중 120% 사용" }).waitFor();
    expect(await page.getByRole("img", { name: "카페/간식 예산 없음" }).count()).toBe(1);
    expect(await page.getByRole("link", { name: /^정리 필요/ }).textContent()).toContain("50,000");
    // Over its budget: the overspend in place of a percentage.
    expect(await page.getByRole("link", { name: /^식비/ }).textContent()).toContain("+20,000");
    // Who spent it: 50,000 shared, 120,000 mine, 30,000 the partner's.
    await page.getByRole("img", { name: `공동 25%, 나 60%, ${partner} 15%` }).waitFor();
    await page.getByRole("img", { name: "저축 목표 60%" }).waitFor();
    expect(await page.getByRole("button", { name: "다음 달" }).isDisabled()).toBe(true);
    await snapshot(page, shots, "reports");

    // Print: the report alone, every chart within an A4 sheet's printable width.
    // Printing keeps the layout on screen: no loading state reaches the sheet.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { printSeen: string[] }).printSeen = seen;
      const look = () => {
        // A layout still loading shows its placeholder and hides the report.
        if (document.querySelector("#main [role=status]")) seen.push("skeleton");
      };
      const watch = new MutationObserver(look);
      window.addEventListener("beforeprint", () =>
        watch.observe(document.body, { childList: true, subtree: true }),
      );
      window.addEventListener("afterprint", () => {
        look();
        watch.disconnect();
        const report = document.querySelector("[data-report]");
        if (report?.checkVisibility()) seen.push(report.querySelector("h1")?.textContent ?? "");
      });
    });
    writeFileSync(join(shots, "reports-a4.pdf"), await page.pdf({ format: "A4" }));
    expect(
      await page.evaluate(() => (window as unknown as { printSeen: string[] }).printSeen),
    ).toEqual([`리포트 ${monthLabel(0)}`]);
    await page.emulateMedia({ media: "print" });
    expect(await page.getByRole("navigation", { name: "메뉴" }).isVisible()).toBe(false);
    // The wide layout as printed from a wide window, held to the sheet's width...
    await page.evaluate((width) => {
      const report = document.querySelector<HTMLElement>("[data-report]");
      if (report) report.style.width = `${width}px`;
    }, A4_PRINTABLE);
    expect(await chartsOverflowing(page, A4_PRINTABLE)).toEqual([]);
    await snapshot(page, shots, "reports-print-wide");
    await page.evaluate(() =>
      document.querySelector<HTMLElement>("[data-report]")?.style.removeProperty("width"),
    );
    // ...and the layout a window of the sheet's width shows.
    await page.setViewportSize({ width: A4_PRINTABLE, height: 1000 });
    await page.getByRole("heading", { name: "리포트", exact: true }).waitFor();
    await page.getByRole("img", { name: "저축 목표 60%" }).waitFor();
    await snapshot(page, shots, "reports-print-a4");
    expect(await chartsOverflowing(page, A4_PRINTABLE)).toEqual([]);
    await page.setViewportSize(WIDE);
    await page.emulateMedia({ media: "screen" });

    // Last month: its own figures, and the month before it known for the savings line.
    await page.getByRole("button", { name: "지난달" }).click();
    await page.getByRole("heading", { name: `리포트 ${monthLabel(1)}` }).waitFor();
    await page.getByRole("img", { name: "예산의 8% 사용" }).first().waitFor();
    await page.getByText("이번 달 남은 돈").waitFor();
    expect(shownMonth(page)).toBe(monthOf(1));
    await page.getByRole("button", { name: "지난달" }).click();
    await page.getByRole("img", { name: "예산의 4% 사용" }).first().waitFor();
    await page.getByRole("img", { name: `공동 0%, 나 0%, ${partner} 100%` }).waitFor();
    await page.getByRole("button", { name: "지난달" }).click();
    // A past month without entries: the empty block without "기록".
    await page.getByText("이 달에는 내역이 없어요").waitFor();
    expect(await page.getByRole("main").getByRole("button", { name: "기록" }).count()).toBe(0);
    expect(shownMonth(page)).toBe(monthOf(3));
    await snapshot(page, shots, "reports-empty");

    // The address keeps the month across a reload; forward again to the current month.
    await page.reload();
    await page.getByText("이 달에는 내역이 없어요").waitFor();
    for (const back of [2, 1, 0]) {
      await page.getByRole("button", { name: "다음 달" }).click();
      await page.getByRole("heading", { name: `리포트 ${monthLabel(back)}` }).waitFor();
    }
    await used.first().waitFor();
    expect(shownMonth(page)).toBeNull();
    expect(await page.getByRole("button", { name: "다음 달" }).isDisabled()).toBe(true);

    // English, dark.
    await page.emulateMedia({ colorScheme: "dark" });
    await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
    await page.reload();
    await page.getByRole("img", { name: "20% of budget used" }).first().waitFor();
    await snapshot(page, shots, "reports-en-dark");
    await page.context().close();
  });
});

describe("the month report on a narrow window", () => {
  it("picks months from the sheet, three back and forward again, and opens on a month from the address", async () => {
    const { page, partner } = await couple(NARROW, "reports-narrow");
    const shots = join(e2e.artifacts, "narrow");
    await page.getByText("예산 1,000,000원 중 20%").waitFor();
    await page.getByRole("img", { name: `공동 25%, 나 60%, ${partner} 15%` }).waitFor();
    await page.getByText("지난달 250,000원").waitFor();
    await snapshot(page, shots, "reports");

    const pick = async (back: number) => {
      await page.getByRole("button", { name: /달 고르기$/ }).click();
      const sheet = page.getByRole("dialog", { name: "달 고르기" });
      await sheet.getByRole("menuitemradio", { name: yearMonthLabel(back) }).click();
      await sheet.waitFor({ state: "detached" });
      await page.getByRole("button", { name: `${monthLabel(back)}, 달 고르기` }).waitFor();
      await expect.poll(() => shownMonth(page)).toBe(back === 0 ? null : monthOf(back));
    };
    await page.getByRole("button", { name: /달 고르기$/ }).click();
    await page.getByRole("dialog", { name: "달 고르기" }).waitFor();
    await snapshot(page, shots, "reports-month-sheet");
    await page.getByRole("button", { name: "닫기" }).click();
    await pick(1);
    await page.getByText("예산 1,000,000원 중 8%").waitFor();
    await page.getByText("이번 달 남은 돈").waitFor();
    await pick(2);
    await page.getByText("예산 1,000,000원 중 4%").waitFor();
    await pick(3);
    await page.getByText("이 달에는 내역이 없어요").waitFor();
    for (const back of [2, 1, 0]) await pick(back);
    await page.getByText("예산 1,000,000원 중 20%").waitFor();

    // A month from the address; a future one falls back to the current month.
    await page.goto(`${server.origin}/app/reports?month=${monthOf(2)}`);
    await page.getByText("예산 1,000,000원 중 4%").waitFor();
    const future = dayKey(new Date(TODAY.getFullYear(), TODAY.getMonth() + 1, 1)).slice(0, 7);
    await page.goto(`${server.origin}/app/reports?month=${future}`);
    await page.getByText("예산 1,000,000원 중 20%").waitFor();

    await page.emulateMedia({ colorScheme: "dark" });
    await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
    await page.reload();
    await page.getByText("20% of 1,000,000원").waitFor();
    await snapshot(page, shots, "reports-en-dark");
    await page.context().close();
  });
});
