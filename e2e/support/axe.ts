import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";

/**
 * Accessibility checks with axe-core in a real page. The engine is evaluated
 * through the browser's debugging protocol, which the page's Content-Security-
 * Policy does not govern, so the page is checked exactly as it is served.
 */

const AXE_SOURCE = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

export interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  /** Selectors of the offending elements (at most five). */
  targets: string[];
}

type Impact = "minor" | "moderate" | "serious" | "critical";

/**
 * The violations of the WCAG 2.x A and AA rules (and axe's best practices) on the
 * page as it stands, at or above the given impacts.
 */
export async function axeViolations(
  page: Page,
  impacts: readonly Impact[] = ["serious", "critical"],
): Promise<AxeViolation[]> {
  const loaded = await page.evaluate("typeof window.axe === 'object'");
  if (!loaded) await page.evaluate(AXE_SOURCE);
  const violations = await page.evaluate(async () => {
    // biome-ignore lint/suspicious/noExplicitAny: the engine is a global of the page
    const axe = (window as any).axe;
    const result = await axe.run(document, {
      runOnly: {
        type: "tag",
        values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"],
      },
      resultTypes: ["violations"],
    });
    return result.violations.map(
      (v: { id: string; impact: string | null; help: string; nodes: { target: unknown[] }[] }) => ({
        id: v.id,
        impact: v.impact,
        help: v.help,
        targets: v.nodes.slice(0, 5).map((n) => n.target.map(String).join(" ")),
      }),
    );
  });
  return (violations as AxeViolation[]).filter((v) => impacts.includes(v.impact as Impact));
}
