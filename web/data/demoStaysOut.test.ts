import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";

/**
 * The demo household (web/data/demo) is loaded only by a build that selects it:
 * the data-source facade takes it through a `require` in a branch the bundler
 * drops for live builds. A static import of it anywhere on the way from a page
 * would put the whole sample into that page's first load again.
 */

const ROOT = join(import.meta.dirname, "../..");
const DEMO = join(ROOT, "web/data/demo");
// Static value imports and re-exports; `import type` vanishes in the build.
const STATIC_IMPORT = /^\s*(?:import|export)\s+(?!type\b)(?:[^;]*?\sfrom\s+)?"([^"]+)"/gm;

function resolveModule(from: string, specifier: string): string | null {
  let base: string;
  if (specifier.startsWith("@/")) base = join(ROOT, specifier.slice(2));
  else if (specifier.startsWith(".")) base = join(dirname(from), specifier);
  else return null; // a package
  const candidates = [base, `${base}.ts`, `${base}.tsx`, join(base, "index.ts")];
  return candidates.find((path) => existsSync(path) && !path.endsWith("/")) ?? null;
}

/** Every source file a page reaches through static imports, with the file that imported it. */
function reachable(entries: string[]): Map<string, string> {
  const seen = new Map<string, string>(entries.map((entry) => [entry, "(page)"]));
  const queue = [...entries];
  for (let file = queue.pop(); file !== undefined; file = queue.pop()) {
    if (!/\.tsx?$/.test(file)) continue;
    for (const match of readFileSync(file, "utf8").matchAll(STATIC_IMPORT)) {
      const target = resolveModule(file, match[1] as string);
      if (target === null || seen.has(target)) continue;
      seen.set(target, file);
      queue.push(target);
    }
  }
  return seen;
}

/** Every page and layout of the app directory. */
function routeFiles(dir = join(ROOT, "app")): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((item) => {
    const path = join(dir, item.name);
    if (item.isDirectory()) return routeFiles(path);
    return /^(page|layout)\.tsx$/.test(item.name) ? [path] : [];
  });
}

describe("the demo household", () => {
  it("is reached by no page through a static import", () => {
    const files = reachable(routeFiles());
    expect(files.has(join(ROOT, "web/data/source.ts"))).toBe(true);
    const demo = [...files]
      .filter(([file]) => file.startsWith(DEMO))
      .map(([file, by]) => `${relative(ROOT, file)} (from ${relative(ROOT, by)})`);
    expect(demo).toEqual([]);
  });
});
