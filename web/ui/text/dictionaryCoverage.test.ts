import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";

/**
 * The English dictionary must never fall behind the screens: every text literal
 * given to a translation entry point (`t`, `translate`, `textKey`) anywhere in
 * the interface's source needs an English entry.
 */

const ROOT = join(import.meta.dirname, "../../..");
const SOURCE_DIRS = ["app", "web"];
const ENTRY_POINT = /\b(?:t|translate|textKey)\(\s*(["'])((?:\\.|(?!\1)[^\\\n])*)\1/g;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((item) => {
    const path = join(dir, item.name);
    if (item.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(item.name) && !/\.test\.tsx?$/.test(item.name) ? [path] : [];
  });
}

function keysUsedBySource(): Map<string, string> {
  const used = new Map<string, string>();
  for (const file of SOURCE_DIRS.flatMap((dir) => sourceFiles(join(ROOT, dir)))) {
    for (const match of readFileSync(file, "utf8").matchAll(ENTRY_POINT)) {
      const [, quote, body = ""] = match;
      const escaped = quote === "'" ? body.replaceAll("\\'", "'").replaceAll('"', '\\"') : body;
      const key: string = JSON.parse(`"${escaped}"`);
      if (!used.has(key)) used.set(key, relative(ROOT, file));
    }
  }
  return used;
}

const dictionaryText = readFileSync(join(ROOT, "public/locales/en.json"), "utf8");
const dictionary: Record<string, unknown> = JSON.parse(dictionaryText);

describe("English dictionary", () => {
  it("has an English text for every key the source translates", () => {
    const used = keysUsedBySource();
    expect(used.size).toBeGreaterThan(0);
    const missing = [...used].filter(([key]) => !Object.hasOwn(dictionary, key));
    expect(missing.map(([key, file]) => `${JSON.stringify(key)} (${file})`)).toEqual([]);
  });

  it("maps each Korean key once to a non-empty English text", () => {
    const keyLines = [...dictionaryText.matchAll(/^ {2}("(?:\\.|[^"\\])*"):/gm)].map((m) => m[1]);
    expect(new Set(keyLines).size).toBe(keyLines.length);
    expect(keyLines.length).toBe(Object.keys(dictionary).length);
    const bad = Object.entries(dictionary).filter(
      ([, english]) => typeof english !== "string" || english === "" || /[가-힣]/.test(english),
    );
    expect(bad).toEqual([]);
  });
});
