import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";

/** The repository's root, for tests that read its sources. */
export const ROOT = join(import.meta.dirname, "../..");

// Static value imports and re-exports; `import type` vanishes in the build, and
// `import("…")` loads on demand, so neither puts code into a page's first load.
const STATIC_IMPORT = /^\s*(?:import|export)\s+(?!type\b)(?:[^;]*?\sfrom\s+)?"([^"]+)"/gm;

function resolveModule(from: string, specifier: string): string | null {
  let base: string;
  if (specifier.startsWith("@/")) base = join(ROOT, specifier.slice(2));
  else if (specifier.startsWith(".")) base = join(dirname(from), specifier);
  else return null; // a package
  const candidates = [base, `${base}.ts`, `${base}.tsx`, join(base, "index.ts")];
  return candidates.find((path) => existsSync(path) && !path.endsWith("/")) ?? null;
}

/** The project files a source file imports statically. */
export function staticImports(file: string): string[] {
  if (!/\.tsx?$/.test(file)) return [];
  return [...readFileSync(file, "utf8").matchAll(STATIC_IMPORT)]
    .map((match) => resolveModule(file, match[1] as string))
    .filter((target): target is string => target !== null);
}

/** Every source file the entries reach through static imports, with the file that imported it. */
export function reachable(entries: string[]): Map<string, string> {
  const seen = new Map<string, string>(entries.map((entry) => [entry, "(entry)"]));
  const queue = [...entries];
  for (let file = queue.pop(); file !== undefined; file = queue.pop()) {
    for (const target of staticImports(file)) {
      if (seen.has(target)) continue;
      seen.set(target, file);
      queue.push(target);
    }
  }
  return seen;
}

/** Every file under a folder whose name passes the filter. */
export function filesUnder(dir: string, keep: (name: string) => boolean): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((item) => {
    const path = join(dir, item.name);
    if (item.isDirectory()) return filesUnder(path, keep);
    return keep(item.name) ? [path] : [];
  });
}

/** Every page and layout under a folder of the app directory. */
export function routeFiles(dir = join(ROOT, "app")): string[] {
  return filesUnder(dir, (name) => /^(page|layout)\.tsx$/.test(name));
}
