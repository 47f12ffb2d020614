import { readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { csvFields } from "./support/csv";
import { e2e } from "./support/environment";
import { eventually } from "./support/eventually";
import { apiAs, dayKey, type HouseholdApi } from "./support/householdApi";
import { type RunningServer, startServer } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

const PASSWORD = "correct-horse-7";
const TODAY = dayKey(new Date());
const MONTH = TODAY.slice(0, 7);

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

interface WireEntry {
  id: string;
  kind: string;
  name: string;
  memo?: string | null;
  amount: number;
  date: string;
  time: string | null;
}
interface WireMe {
  me: { id: string; name: string };
  household: { name: string; currency: string; members: { id: string; name: string }[] } | null;
  notificationPrefs: Record<string, boolean>;
}

/** Two people in one household with a few entries this month; the page is the creator's. */
async function couple(viewport: typeof WIDE, label: string) {
  const context = await browser.newContext({
    viewport,
    locale: "ko-KR",
    reducedMotion: "reduce",
    acceptDownloads: true,
  });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(`${label}-a`), PASSWORD);
  const api = apiAs(server.origin, await storedAccessToken(page));
  const other = await (await browser.newContext({ locale: "ko-KR" })).newPage();
  await signUpByEmail(other, server.origin, freshEmail(`${label}-b`), PASSWORD);
  const partnerApi = apiAs(server.origin, await storedAccessToken(other));
  await other.context().close();
  const created = await api<{ inviteCode: string }>("POST", "/household", {
    name: "우리집",
    monthlyBudget: 1_500_000,
  });
  await partnerApi("POST", "/household/join", { inviteCode: created.inviteCode });
  const add = (body: Record<string, unknown>) =>
    api("POST", "/entries", { kind: "expense", currency: "KRW", date: TODAY, ...body });
  await add({ name: "=1+1", amount: 12_000 });
  await add({ name: "점심", amount: 8_500, memo: '김밥, "참치"' });
  await add({ kind: "income", name: "월급", amount: 3_000_000 });
  return { page, api, partnerApi };
}

const monthEntries = (api: HouseholdApi) => api<WireEntry[]>("GET", `/entries?month=${MONTH}`);
const amountsById = (entries: WireEntry[]) =>
  Object.fromEntries(entries.map((entry) => [entry.id, entry.amount]));

/** Screenshots in Korean and light, then English and dark; ends back in Korean and light. */
async function screens(
  page: Page,
  folder: string,
  name: string,
  ready: (english: boolean) => Promise<void>,
) {
  await snapshot(page, folder, `${name}-ko-light`);
  await page.emulateMedia({ colorScheme: "dark" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "en"));
  await page.reload();
  await ready(true);
  await snapshot(page, folder, `${name}-en-dark`);
  await page.emulateMedia({ colorScheme: "light" });
  await page.evaluate(() => localStorage.setItem("bv:locale", "ko"));
  await page.reload();
  await ready(false);
}

describe.each([
  ["wide", WIDE],
  ["narrow", NARROW],
])("settings on a %s window", (width, viewport) => {
  const wide = width === "wide";

  it("renames, switches currency, notifications and my name, exports, and deletes the account", async () => {
    const { page, api, partnerApi } = await couple(viewport, `settings-${width}`);
    const shots = join(e2e.artifacts, "settings", width);
    const me = () => api<WireMe>("GET", "/me");
    await page.goto(`${server.origin}/app/settings`);
    const currencyRow = page.getByRole("button", { name: /^통화/ });
    await currencyRow.waitFor();
    await screens(page, shots, "screen", (english) =>
      page.getByRole("button", { name: english ? /^Currency/ : /^통화/ }).waitFor(),
    );

    // The household's name.
    if (wide) {
      await page.getByRole("button", { name: /^이름/ }).click();
      await page.getByRole("textbox", { name: "가계부 이름" }).fill("  콩집 ");
      await page.keyboard.press("Enter");
      // The focus returns to the row.
      await expect
        .poll(() => page.evaluate(() => document.activeElement?.textContent ?? ""))
        .toContain("콩집");
    } else {
      await page.getByRole("button", { name: "가계부 이름 바꾸기: 우리집" }).click();
      const sheet = page.getByRole("dialog", { name: "가계부 이름" });
      await sheet.getByRole("textbox", { name: "가계부 이름" }).fill("  콩집 ");
      await snapshot(page, shots, "rename");
      await sheet.getByRole("button", { name: "저장" }).click();
      await sheet.waitFor({ state: "detached" });
    }
    await eventually(me, (account) => account.household?.name === "콩집");

    // The currency, there and back: every amount the same afterwards.
    const before = amountsById(await monthEntries(api));
    for (const code of ["USD", "KRW"]) {
      await currencyRow.click();
      await page.getByRole("menu", { name: "통화" }).waitFor();
      await page.getByRole("menuitemradio", { name: code }).click();
      const ask = page.getByRole("dialog", {
        name: `통화를 ${code}로 바꿀까요? 금액이 모두 다시 계산돼요.`,
      });
      if (code === "USD") await snapshot(page, shots, "currency");
      await ask.getByRole("button", { name: "바꾸기" }).click();
      await ask.waitFor({ state: "detached" });
      await eventually(me, (account) => account.household?.currency === code);
      await page.getByRole("button", { name: new RegExp(`^통화.*${code}`) }).waitFor();
    }
    expect(amountsById(await monthEntries(api))).toEqual(before);
    // Choosing the current currency asks nothing.
    await currencyRow.click();
    await page.getByRole("menuitemradio", { name: "KRW" }).click();
    expect(await page.getByRole("dialog").count()).toBe(0);

    // A notification switch, off and on, each surviving a reload.
    for (const on of [false, true]) {
      if (!wide) await page.getByRole("button", { name: /^알림/ }).click();
      const toggle = page.getByRole("switch", { name: "파트너가 기록하면" });
      await toggle.click();
      await eventually(me, (account) => account.notificationPrefs.partner === on);
      if (!wide) await snapshot(page, shots, "notifications");
      await page.reload();
      if (!wide) await page.getByRole("button", { name: /^알림/ }).click();
      await expect.poll(() => toggle.getAttribute("aria-checked")).toBe(String(on));
      expect(await page.getByRole("switch", { name: "고정비가 나가는 날" }).isEnabled()).toBe(true);
      if (!wide) await page.keyboard.press("Escape");
    }

    // My display name.
    await page.getByRole("button", { name: wide ? /^나/ : /^내 이름/ }).click();
    const myName = page.getByRole("textbox", { name: "내 이름" });
    await myName.fill("준");
    if (wide) await page.keyboard.press("Enter");
    else
      await page
        .getByRole("dialog", { name: "내 이름" })
        .getByRole("button", { name: "저장" })
        .click();
    await eventually(me, (account) => account.me.name === "준");

    if (wide) {
      // The month as CSV: every entry, amounts as the API has them, formulas kept as text.
      const [download] = await Promise.all([
        page.waitForEvent("download"),
        page.getByRole("button", { name: "이번 달 내역 CSV로 받기" }).click(),
      ]);
      expect(download.suggestedFilename()).toBe(`bilvaro-${MONTH}.csv`);
      const bytes = await readFile((await download.path()) as string);
      expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
      const [header, ...lines] = bytes.subarray(3).toString("utf8").split("\r\n");
      expect(header).toBe("날짜,시간,종류,이름,카테고리,누구,금액,메모");
      const rows = lines.map(csvFields);
      const entries = await monthEntries(api);
      expect(rows.map((row) => [row[3], row[6], row[7]]).sort()).toEqual(
        entries
          .map((entry) => [
            entry.name.startsWith("=") ? `'${entry.name}` : entry.name,
            String(entry.amount),
            entry.memo ?? "",
          ])
          .sort(),
      );
      expect(rows.map((row) => row[3])).toContain("'=1+1");
      expect(rows.find((row) => row[3] === "점심")?.[7]).toBe('김밥, "참치"');
    }

    // Deleting the account: only the exact word, trimmed, allows it.
    await page.getByRole("button", { name: /회원 탈퇴/ }).click();
    const form = wide ? page.getByRole("dialog", { name: "회원 탈퇴" }) : page;
    const word = form.getByRole("textbox", { name: "확인을 위해 탈퇴라고 입력" });
    const submit = form.getByRole("button", { name: "탈퇴하기" });
    await word.fill("탈 퇴");
    expect(await submit.isDisabled()).toBe(true);
    if (!wide) {
      // The delete view owns a history entry: Back leaves it, and the page stays.
      await page.goBack();
      await currencyRow.waitFor();
      await page.getByRole("button", { name: /회원 탈퇴/ }).click();
    }
    await word.fill(" 탈퇴 ");
    expect(await submit.isEnabled()).toBe(true);
    await snapshot(page, shots, "delete");
    await submit.click();
    await page.waitForURL((url) => !url.pathname.startsWith("/app"));
    await expect(me()).rejects.toThrow();
    // The partner keeps the household, now alone in it.
    const theirs = await partnerApi<WireMe>("GET", "/me");
    expect(theirs.household?.name).toBe("콩집");
    expect(theirs.household?.members.map((member) => member.id)).toEqual([theirs.me.id]);
  });
});
