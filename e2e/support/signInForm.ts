import type { Page } from "playwright-core";

/** Fills the e-mail form of the sign-in screen and presses its main button. */
export async function submitEmail(page: Page, email: string, password: string): Promise<void> {
  const button = page.getByRole("button", { name: "이메일로 계속하기" });
  if (!(await page.getByLabel("이메일").isVisible())) await button.click();
  await page.getByLabel("이메일").fill(email);
  await page.getByLabel("비밀번호").fill(password);
  await button.click();
}

/** Signs a new account up through the sign-in screen: the refused sign-in offers the sign-up. */
export async function signUpByEmail(page: Page, origin: string, email: string, password: string) {
  await page.goto(`${origin}/login`);
  await submitEmail(page, email, password);
  await page.getByRole("button", { name: "처음이신가요? 이 이메일로 계정 만들기" }).click();
  await page.waitForURL("**/onboarding");
  // Onboarding shows its first step once it knows the account has no household. Until
  // then it may still move on by itself to /app when a test has just made one through
  // the API, and that move would abort the test's own navigation.
  await page
    .getByRole("button", { name: "만들기", exact: true })
    .or(page.getByLabel("가계부 이름"))
    .first()
    .waitFor();
}

/** The access token the page's auth client keeps for the signed-in person. */
export async function storedAccessToken(page: Page): Promise<string> {
  return page.evaluate(() => {
    const key = Object.keys(localStorage).find((k) => /^sb-.+-auth-token$/.test(k));
    const session = key ? JSON.parse(localStorage.getItem(key) ?? "{}") : {};
    return String(session.access_token ?? "");
  });
}
