import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, snapshot, WIDE } from "./support/browser";
import { e2e } from "./support/environment";
import { type GoogleStandIn, startGoogleStandIn } from "./support/googleStandIn";
import { type RunningServer, startServer } from "./support/server";
import { storedAccessToken, submitEmail } from "./support/signInForm";

const PASSWORD = "correct-horse-7";

let google: GoogleStandIn;
let server: RunningServer;
let browser: Browser;

beforeAll(async () => {
  google = await startGoogleStandIn(e2e.googleClientId, e2e.googlePort);
  server = await startServer({
    program: e2e.server,
    port: e2e.port,
    site: e2e.site,
    googleClientId: e2e.googleClientId,
    googleJwksUrl: google.jwksUrl,
  });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
  await google?.close();
});

/** A signed-out browser window in Korean; Google's own scripts are kept out. */
async function freshPage(viewport = WIDE): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ viewport, locale: "ko-KR" });
  await context.route("https://accounts.google.com/**", (route) => route.abort());
  const page = await context.newPage();
  return { context, page };
}

/** An account made directly at the authentication service. */
async function existingAccount(): Promise<string> {
  const email = freshEmail("existing");
  const response = await fetch(`${server.origin}/auth/v1/signup`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password: PASSWORD, data: {}, gotrue_meta_security: {} }),
  });
  expect(response.status).toBe(200);
  return email;
}

/** The screen's own alerts; the framework's route announcer is an alert too. */
const messages = (page: Page) => page.locator("main [role=alert]");

const pathOf = (page: Page) => {
  const url = new URL(page.url());
  return url.pathname + url.search;
};

describe.each([
  ["wide", WIDE],
  ["narrow", NARROW],
])("e-mail sign-up (%s)", (width, viewport) => {
  it("creates the account from the refused sign-in and goes on to onboarding", async () => {
    const { context, page } = await freshPage(viewport);
    const shots = join(e2e.artifacts, width);
    await page.goto(`${server.origin}/login`);
    await page.getByRole("button", { name: "Google로 계속하기" }).waitFor();
    await snapshot(page, shots, "login");

    await submitEmail(page, freshEmail(`signup-${width}`), PASSWORD);
    const signUp = page.getByRole("button", { name: "처음이신가요? 이 이메일로 계정 만들기" });
    await signUp.waitFor();
    await snapshot(page, shots, "login-refused");
    await signUp.click();

    await page.waitForURL("**/onboarding");
    await snapshot(page, shots, "after-sign-up");
    const stored = await page.evaluate(() =>
      Object.keys(localStorage).filter((key) => /^sb-.+-auth-token$/.test(key)),
    );
    expect(stored).toHaveLength(1);
    await context.close();
  });
});

describe("sign-in", () => {
  it("shows the message and the sign-up button for a wrong password", async () => {
    const email = await existingAccount();
    const { context, page } = await freshPage();
    await page.goto(`${server.origin}/login`);
    await submitEmail(page, email, "not-the-password");
    const alert = messages(page);
    await alert.waitFor();
    expect(await alert.textContent()).toBe("이메일이나 비밀번호를 확인해 주세요.");
    expect(
      await page.getByRole("button", { name: "처음이신가요? 이 이메일로 계정 만들기" }).isVisible(),
    ).toBe(true);
    expect(pathOf(page)).toBe("/login");
    await context.close();
  });

  it("returns a signed-out visitor to the page they asked for", async () => {
    const email = await existingAccount();
    const { context, page } = await freshPage();
    await page.goto(`${server.origin}/app/reports?x=1`);
    await page.waitForURL("**/login?next=*");
    expect(pathOf(page)).toBe("/login?next=%2Fapp%2Freports%3Fx%3D1");

    await submitEmail(page, email, PASSWORD);
    await page.waitForURL((url) => url.pathname === "/app/reports" && url.search === "?x=1");
    // An account without a household is then sent on to create one.
    await page.waitForURL("**/onboarding");
    await context.close();
  });
});

describe("a session the server has ended", () => {
  it("is refreshed once, then signed out, and sign-in leads back to the page", async () => {
    const email = await existingAccount();
    const { context, page } = await freshPage();
    await page.goto(`${server.origin}/login`);
    await submitEmail(page, email, PASSWORD);
    await page.waitForURL("**/onboarding");
    // The page first settles what it sends on its own after loading (the device's time
    // zone, saved to the account): a request still going out after the session ended
    // would end it in this page before the visit below.
    await page.waitForLoadState("networkidle");

    // Ended elsewhere (another device signed out everywhere): the access token
    // the page holds has not expired, but the server refuses it.
    const ended = await fetch(`${server.origin}/auth/v1/logout?scope=global`, {
      method: "POST",
      headers: { Authorization: `Bearer ${await storedAccessToken(page)}` },
    });
    expect(ended.status).toBe(204);

    await page.goto(`${server.origin}/app/reports?x=1`);
    await page.waitForURL("**/login?next=*");
    // The sign-in page says why the person is there.
    expect(pathOf(page)).toBe("/login?next=%2Fapp%2Freports%3Fx%3D1&error=session");
    await page
      .getByRole("status")
      .filter({ hasText: "로그인이 풀렸어요. 다시 로그인해 주세요." })
      .waitFor();
    expect(await storedAccessToken(page)).toBe("");
    await snapshot(page, join(e2e.artifacts, "ended-session"), "login");

    await submitEmail(page, email, PASSWORD);
    await page.waitForURL((url) => url.pathname === "/app/reports" && url.search === "?x=1");
    await page.waitForURL("**/onboarding");
    await context.close();
  });
});

describe("Google sign-in through the stand-in", () => {
  it("finishes in a pop-up and continues in the window that opened it", async () => {
    google.nextAnswer({ email: freshEmail("popup"), name: "팝업", sub: `popup-${Date.now()}` });
    const { context, page } = await freshPage();
    await page.goto(`${server.origin}/login`);
    const [popup] = await Promise.all([
      page.waitForEvent("popup"),
      page.getByRole("button", { name: "Google로 계속하기" }).click(),
    ]);
    await popup.waitForEvent("close");
    await page.waitForURL("**/onboarding");

    const request = google.requests.at(-1);
    expect(request?.get("redirect_uri")).toBe(`${server.origin}/auth/google`);
    expect(request?.get("state")).toMatch(/^[0-9a-f]{32}$/);
    expect(request?.get("nonce")).toMatch(/^[0-9a-f]{64}$/);
    expect(await page.evaluate(() => localStorage.getItem("bv:google-pending"))).toBeNull();
    await context.close();
  });

  it("finishes in the same tab when no pop-up can open", async () => {
    google.nextAnswer({
      email: freshEmail("redirect"),
      name: "이동",
      sub: `redirect-${Date.now()}`,
    });
    const { context, page } = await freshPage();
    await context.addInitScript(() => {
      window.open = () => null;
    });
    await page.goto(`${server.origin}/login`);
    await page.getByRole("button", { name: "Google로 계속하기" }).click();
    await page.waitForURL("**/onboarding");
    expect(google.requests.at(-1)?.get("redirect_uri")).toBe(`${server.origin}/auth/google`);
    await context.close();
  });

  it("comes back without a message when the person refuses", async () => {
    google.nextAnswer(null);
    const { context, page } = await freshPage();
    await page.goto(`${server.origin}/login`);
    const googleButton = page.getByRole("button", { name: "Google로 계속하기" });
    const [popup] = await Promise.all([page.waitForEvent("popup"), googleButton.click()]);
    await popup.waitForEvent("close");
    await page.waitForFunction(
      () =>
        !(
          [...document.querySelectorAll("button")].find((b) =>
            b.textContent?.includes("Google로 계속하기"),
          ) as HTMLButtonElement
        ).disabled,
    );
    expect(await messages(page).count()).toBe(0);
    expect(pathOf(page)).toBe("/login");
    await context.close();
  });

  it("refuses an answer for an attempt this browser never started", async () => {
    const { context, page } = await freshPage();
    await page.goto(
      `${server.origin}/auth/google#id_token=forged.token.value&state=${"0".repeat(32)}`,
    );
    await page.waitForURL("**/login?error=oauth");
    const alert = messages(page);
    await alert.waitFor();
    expect(await alert.textContent()).toBe("Google 로그인을 마치지 못했어요. 다시 시도해 주세요.");
    expect(page.url()).not.toContain("forged");
    await context.close();
  });
});

describe("authorization-code callback", () => {
  it("sends a callback without an authorization code to the sign-in page", async () => {
    const { context, page } = await freshPage();
    await page.goto(`${server.origin}/auth/callback`);
    await page.waitForURL("**/login?error=oauth");
    await context.close();
  });
});

/** What the two page scripts below leave on the page for the test to read. */
declare global {
  interface Window {
    hostCalls?: [string, { url?: string }][];
    emitHostEvent?(event: string, payload: unknown): void;
    navigations?: string[];
  }
}

/**
 * The desktop host's bridge as a page script: the flag, the commands the page
 * sends (recorded) and a way to deliver host events. The host itself has its
 * own tests; this lets the page's side of the desktop sign-in run in Chromium.
 */
function pretendDesktopHost() {
  const listeners = new Map<string, ((event: unknown) => void)[]>();
  const calls: [string, { url?: string }][] = [];
  Object.assign(window, {
    isDesktopHost: true,
    hostCalls: calls,
    emitHostEvent(event: string, payload: unknown) {
      for (const handler of listeners.get(event) ?? []) handler({ event, id: 1, payload });
    },
    bilvaroHost: {
      invoke: async (command: string, args: { url?: string }) => {
        calls.push([command, args]);
        return null;
      },
      listen: async (event: string, handler: (event: unknown) => void) => {
        listeners.set(event, [...(listeners.get(event) ?? []), handler]);
        return () => {};
      },
    },
  });
}

/** Records where the page sends itself, also to schemes the browser cannot open. */
function recordNavigations() {
  const seen: string[] = [];
  Object.assign(window, { navigations: seen });
  const { navigation } = window as unknown as { navigation?: EventTarget };
  navigation?.addEventListener("navigate", (event) => {
    seen.push((event as unknown as { destination: { url: string } }).destination.url);
  });
}

describe("Google sign-in from the desktop application", () => {
  it("goes through the system browser and comes back through the app's callback", async () => {
    google.nextAnswer({
      email: freshEmail("desktop"),
      name: "데스크톱",
      sub: `desk-${Date.now()}`,
    });
    const app = await freshPage();
    await app.context.addInitScript(pretendDesktopHost);
    await app.page.goto(`${server.origin}/login`);
    await app.page.getByRole("button", { name: "Google로 계속하기" }).click();
    await app.page.getByText("브라우저에서 Google 로그인을 마치면 앱으로 돌아와요.").waitFor();
    const calls = await app.page.evaluate(() => window.hostCalls ?? []);
    const opened = calls.find(([command]) => command === "plugin:opener|open_url")?.[1].url ?? "";
    expect(opened.startsWith(`${google.authorizeUrl}?`)).toBe(true);

    // The system browser: Google answers the public site's hand-off page.
    const answer = await fetch(opened, { redirect: "manual" });
    const handOff = answer.headers.get("location") ?? "";
    expect(handOff.startsWith(`${server.origin}/auth/app#id_token=`)).toBe(true);
    const browserSide = await freshPage();
    await browserSide.context.addInitScript(recordNavigations);
    // The page hands on to the app's scheme at once, which may hold up its load event.
    await browserSide.page.goto(handOff, { waitUntil: "commit" });
    await browserSide.page.getByRole("button", { name: "앱으로 돌아가기" }).waitFor();
    expect(new URL(browserSide.page.url()).hash).toBe("");
    const navigations = await browserSide.page.evaluate(() => window.navigations ?? []);
    const callback = navigations.find((url) => url.startsWith("bilvaro://auth/callback?"));
    expect(callback).toContain("id_token=");
    await browserSide.context.close();

    // The operating system opens the application with the callback URL.
    await app.page.evaluate(
      (url) => window.emitHostEvent?.("deep-link://new-url", [url]),
      callback,
    );
    await app.page.waitForURL("**/onboarding");
    await app.context.close();
  });
});
