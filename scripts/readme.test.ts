import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";

/**
 * The README's map of the repository against the tree: every folder its layout names
 * and every repository path it quotes exist, and every folder a page takes its screen
 * from is on the map, so the map cannot drift from the code.
 */

const ROOT = join(import.meta.dirname, "..");
const readme = readFileSync(join(ROOT, "README.md"), "utf8");

/** Folders below `dir` (itself included), down to `depth` levels. */
function foldersBelow(dir: string, depth: number): string[] {
  if (depth < 0 || !existsSync(dir) || !statSync(dir).isDirectory()) return [];
  const below = readdirSync(dir, { withFileTypes: true })
    .filter((e) => e.isDirectory() && e.name !== "node_modules" && !e.name.startsWith("."))
    .flatMap((e) => foldersBelow(join(dir, e.name), depth - 1));
  return [dir, ...below];
}

/** The layout block's lines by their top folder, continuation lines joined. */
function layout(): Map<string, string> {
  const block = readme.match(/## Layout\n\n```\n([\s\S]*?)```/);
  expect(block, "README has a Layout block").not.toBeNull();
  const tops = new Map<string, string>();
  let current = "";
  for (const line of (block?.[1] ?? "").split("\n")) {
    const top = line.match(/^(\S+\/)\s+(.*)$/);
    if (top?.[1] !== undefined) {
      current = top[1];
      tops.set(current, top[2] ?? "");
    } else if (line.trim() && current) {
      tops.set(current, `${tops.get(current)} ${line.trim()}`);
    }
  }
  return tops;
}

test("every folder the layout names is where it says", () => {
  const tops = layout();
  expect(tops.size).toBeGreaterThan(8);
  for (const [top, description] of tops) {
    expect(existsSync(join(ROOT, top)), top).toBe(true);
    // A folder named in a top folder's description lies somewhere below it.
    const below = foldersBelow(join(ROOT, top), 3).map((d) => `${d}/`);
    for (const named of description.match(/(?:\([\w-]+\)|[\w.-]+)(?:\/[\w.-]+)*\//g) ?? []) {
      const found = below.some((d) => d.endsWith(`/${named}`));
      expect(found, `${top} names ${named}, which is not below it`).toBe(true);
    }
  }
});

test("every repository path the README quotes exists", () => {
  const roots = /^(app|web|server|host|scripts|deploy|public|e2e|bench|cmake)\//;
  const quoted = [...readme.matchAll(/`([\w().-]+\/[^`\s]*)`/g)]
    .map((m) => m[1] ?? "")
    .filter((p) => roots.test(p) && !p.includes("<"));
  expect(quoted.length).toBeGreaterThan(15);
  for (const path of quoted) {
    // A glob ("web/ledger/*.ts") names its folder.
    const plain = path.includes("*") ? path.slice(0, path.lastIndexOf("/")) : path;
    expect(existsSync(join(ROOT, plain)), path).toBe(true);
  }
});

/** The route pages under `dir`. */
function pages(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? pages(join(dir, e.name)) : e.name === "page.tsx" ? [join(dir, e.name)] : [],
  );
}

test("every folder a page takes its screen from is on the map", () => {
  const tops = layout();
  const found = new Set<string>();
  for (const page of pages(join(ROOT, "app"))) {
    for (const m of readFileSync(page, "utf8").matchAll(/from "@\/(web\/[^"]+)\/[^/"]+"/g)) {
      if (m[1]) found.add(m[1]);
    }
  }
  expect(found.size).toBeGreaterThan(10);
  for (const folder of found) {
    // The folder is a top of the map, or a top's description names its next segment.
    const onMap = [...tops].some(([top, description]) => {
      if (`${folder}/` === top) return true;
      if (!`${folder}/`.startsWith(top)) return false;
      const next = `${folder}/`.slice(top.length).split("/")[0];
      return new RegExp(`(^|[\\s(])${next}/`).test(description);
    });
    expect(onMap, `${folder} (imported by a page) is not on the README's map`).toBe(true);
  }
});
