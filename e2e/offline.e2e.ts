import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, namedFirst, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, dayKey, type WireEntry } from "./support/householdApi";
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

/** The page's persisted caches in IndexedDB, by key. */
function persistedCaches(page: Page): Promise<Record<string, string>> {
  return page.evaluate(
    () =>
      new Promise<Record<string, string>>((resolve, reject) => {
        const opening = indexedDB.open("bilvaro-cache");
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          if (!db.objectStoreNames.contains("accounts")) {
            db.close();
            resolve({});
            return;
          }
          const store = db.transaction("accounts").objectStore("accounts");
          const keys = store.getAllKeys();
          const values = store.getAll();
          values.onsuccess = () => {
            db.close();
            resolve(
              Object.fromEntries(keys.result.map((key, i) => [String(key), values.result[i]])),
            );
          };
          values.onerror = () => reject(values.error);
        };
      }),
  );
}

/** A person with a household of their own and one entry today, on the ledger. */
async function householderOnLedger(label: string) {
  const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(label), "correct-horse-7");
  const api = apiAs(server.origin, await storedAccessToken(page));
  await api("POST", "/household", { name: "우리집", monthlyBudget: 2_000_000 });
  const { me } = await api<{ me: { id: string } }>("GET", "/me");
  await api("POST", "/entries", {
    kind: "expense",
    name: "동네 빵집",
    amount: 7200,
    currency: "KRW",
    date: dayKey(new Date()),
  });
  await page.goto(`${server.origin}/app/ledger`);
  return { page, api, userId: me.id };
}

const entryRow = (page: Page, name: string) => page.getByRole("option", { name: namedFirst(name) });

describe("the last-read data kept on the device", () => {
  it("opens the ledger with it when the server is out of reach, and goes on sign-out", async () => {
    const { page, userId } = await householderOnLedger("kept-cache");
    await entryRow(page, "동네 빵집").waitFor();
    await page.goto(`${server.origin}/app`);
    await page.getByRole("heading", { name: "홈" }).waitFor();
    // Home's fixed costs are kept too, not only the ledger's entries.
    await expect
      .poll(async () => (await persistedCaches(page))[`account:${userId}`] ?? "")
      .toContain('["v2","fixed"]');

    // The pages themselves still load; every request for the household's data fails.
    await page.route("**/api/v2/**", (route) => route.abort("internetdisconnected"));
    await page.reload();
    await page.getByRole("heading", { name: "홈" }).waitFor();
    await page.goto(`${server.origin}/app/ledger`);
    await entryRow(page, "동네 빵집").waitFor();
    await page.unroute("**/api/v2/**");

    await page.goto(`${server.origin}/app/settings`);
    await page.getByRole("button", { name: "로그아웃" }).click();
    await page
      .getByRole("dialog", { name: "로그아웃할까요?" })
      .getByRole("button", { name: "로그아웃" })
      .click();
    await page.waitForURL((url) => url.pathname === "/");
    expect(await persistedCaches(page)).toEqual({});
    await page.context().close();
  });
});

describe("entries written while the network is gone", () => {
  it("are marked as waiting, kept across a reload and reach the server once each when it returns", async () => {
    const { page, api, userId } = await householderOnLedger("offline-writes");
    const shots = join(e2e.artifacts, "offline");
    await entryRow(page, "동네 빵집").waitFor();
    // Home read once, so that its data is on the device too.
    await page.goto(`${server.origin}/app`);
    await page.getByRole("heading", { name: "홈" }).waitFor();
    await expect
      .poll(async () => (await persistedCaches(page))[`account:${userId}`] ?? "")
      .toContain('["v2","fixed"]');
    await page.goto(`${server.origin}/app/ledger`);
    await entryRow(page, "동네 빵집").waitFor();
    const pending = (name: string) => entryRow(page, name).getByText("대기 중");

    // The sheets' code loads on first use; without the site's offline worker it must be here already.
    const sheet = page.getByRole("dialog", { name: "기록하기" });
    const panel = page.getByRole("dialog", { name: "내역 상세" });
    await page.keyboard.press("Control+k");
    await sheet.getByRole("textbox", { name: "한 줄 기록" }).waitFor();
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });
    await entryRow(page, "동네 빵집").click();
    await panel.getByRole("button", { name: "닫기" }).click();
    await panel.waitFor({ state: "detached" });

    await page.context().setOffline(true);
    for (const [line, saved] of [
      ["우유 2000", "우유 2,000원을 적었어요"],
      ["과자 1500", "과자 1,500원을 적었어요"],
      ["김밥 3500", "김밥 3,500원을 적었어요"],
    ] as const) {
      await page.keyboard.press("Control+k");
      const field = sheet.getByRole("textbox", { name: "한 줄 기록" });
      await field.fill(line);
      await field.press("Enter");
      await page.getByText(saved).waitFor();
      await sheet.waitFor({ state: "detached" });
    }
    for (const name of ["우유", "과자", "김밥"]) await pending(name).waitFor();
    expect(await pending("동네 빵집").count()).toBe(0);

    // One is edited and one deleted while still offline.
    await entryRow(page, "우유").click();
    await panel.getByRole("button", { name: "쓰기" }).click();
    await panel.getByRole("textbox", { name: "메모" }).fill("저지방");
    await panel.getByRole("textbox", { name: "메모" }).press("Enter");
    await panel.getByRole("button", { name: "저지방" }).waitFor();
    await panel.getByRole("button", { name: "닫기" }).click();
    await entryRow(page, "과자").press("Space");
    await page
      .getByRole("toolbar", { name: "선택한 내역" })
      .getByRole("button", { name: "지우기" })
      .click();
    await entryRow(page, "과자").waitFor({ state: "detached" });

    // The network is back but the server still cannot be reached: the writes stay queued.
    await page.route("**/api/v2/**", (route) => route.abort("internetdisconnected"));
    await page.context().setOffline(false);
    await page.reload();
    for (const name of ["우유", "김밥"]) await pending(name).waitFor();
    await snapshot(page, shots, "pending-wide-light");
    await page.emulateMedia({ colorScheme: "dark" });
    await snapshot(page, shots, "pending-wide-dark");
    await page.setViewportSize(NARROW);
    await page
      .getByRole("button", { name: namedFirst("김밥") })
      .getByText("대기 중")
      .waitFor();
    await snapshot(page, shots, "pending-narrow-dark");
    await page.emulateMedia({ colorScheme: "light" });
    await snapshot(page, shots, "pending-narrow-light");
    await page.setViewportSize(WIDE);
    // Home lists today's entries with the same marks and counts them in what was spent.
    await page.goto(`${server.origin}/app`);
    await page.getByRole("heading", { name: "홈" }).waitFor();
    await expect.poll(() => page.getByText("대기 중").count()).toBe(2);
    await snapshot(page, shots, "pending-home-wide-light");
    await page.goto(`${server.origin}/app/ledger`);
    await pending("김밥").waitFor();
    const month = dayKey(new Date()).slice(0, 7);
    const onServer = () => api<WireEntry[]>("GET", `/entries?month=${month}`);
    expect((await onServer()).map((entry) => entry.name)).toEqual(["동네 빵집"]);

    await page.unroute("**/api/v2/**");
    await expect
      .poll(
        async () => (await onServer()).map((entry) => `${entry.name}:${entry.memo ?? ""}`).sort(),
        {
          timeout: 30_000,
        },
      )
      .toEqual(["김밥:", "동네 빵집:", "우유:저지방"]);
    for (const name of ["우유", "김밥"]) await pending(name).waitFor({ state: "detached" });
    await page.context().close();
  });
});

describe("a waiting entry the server refuses once it is back", () => {
  it("is told with its name, the reason and what to do", async () => {
    const { page, api } = await householderOnLedger("offline-refused");
    await entryRow(page, "동네 빵집").waitFor();
    const categories = await api<{ id: string; name: string; kind: string }[]>(
      "GET",
      "/categories",
    );
    const transport = categories.find((c) => c.kind === "expense" && c.name === "교통");
    expect(transport).toBeDefined();

    const sheet = page.getByRole("dialog", { name: "기록하기" });
    await page.keyboard.press("Control+k");
    const field = sheet.getByRole("textbox", { name: "한 줄 기록" });
    await field.fill("택시 15000");
    await sheet.getByRole("button", { name: "카테고리 정리 필요" }).click();
    await page.getByRole("menuitemradio", { name: "교통" }).click();
    await page.context().setOffline(true);
    await field.press("Enter");
    await page.getByText("택시 15,000원을 적었어요").waitFor();
    await entryRow(page, "택시").getByText("대기 중").waitFor();

    // The partner deletes the category meanwhile.
    await api("DELETE", `/categories/${transport?.id}`);
    await page.context().setOffline(false);
    await page
      .getByRole("alert")
      .filter({
        hasText:
          "대기 중이던 '택시' 기록을 저장하지 못했어요. 고른 카테고리가 지워졌어요. 다시 적어 주세요.",
      })
      .waitFor();
    await snapshot(page, join(e2e.artifacts, "offline"), "refused-wide-light");
    await entryRow(page, "택시").waitFor({ state: "detached" });
    const month = dayKey(new Date()).slice(0, 7);
    const names = (await api<WireEntry[]>("GET", `/entries?month=${month}`)).map((e) => e.name);
    expect(names).toEqual(["동네 빵집"]);
    await page.context().close();
  });
});
