import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, namedFirst, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { apiAs, dayKey } from "./support/householdApi";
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
  return { page, userId: me.id };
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
