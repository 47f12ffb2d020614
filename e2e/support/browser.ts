import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { type Browser, chromium, type Page } from "playwright-core";

export const WIDE = { width: 1280, height: 800 };
export const NARROW = { width: 390, height: 844 };

/** How the tests start Debian's Chromium. */
export const CHROMIUM_OPTIONS = {
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ],
};

export function launchChromium(): Promise<Browser> {
  return chromium.launch(CHROMIUM_OPTIONS);
}

/**
 * Saves a screenshot of the page under the artifacts folder: the whole page, or only the
 * window while a modal layer is open. A full-page capture resizes the page for a moment,
 * which can take the layout across the wide threshold and unmount an open sheet with what
 * was typed in it; behind a modal layer the page stands still, so the window shows it all.
 */
export async function snapshot(page: Page, folder: string, name: string): Promise<void> {
  mkdirSync(folder, { recursive: true });
  const modalOpen = (await page.locator('[aria-modal="true"]').count()) > 0;
  // Motions are run to their end, so a sheet caught while fading in shows as it will stay.
  await page.screenshot({
    path: join(folder, `${name}.png`),
    fullPage: !modalOpen,
    animations: "disabled",
  });
}

/** A fresh address for every sign-up, so tests never share an account. */
let serial = 0;
export function freshEmail(label: string): string {
  serial += 1;
  return `${label}-${Date.now().toString(36)}-${serial}@example.com`;
}

/**
 * An accessible name that starts with the given words: list rows are named by
 * everything they show, their own name first.
 */
export function namedFirst(text: string): RegExp {
  return new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}( |$)`);
}
