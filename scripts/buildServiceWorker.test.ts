import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";

const BUILDER = join(import.meta.dirname, "build-service-worker.mjs");

/**
 * scripts/build-service-worker.mjs run as the build runs it; answers the precache
 * list the written worker carries, each address with its revision.
 */
function buildWorker(outDir: string): Map<string, string | null> {
  const run = spawnSync(process.execPath, [BUILDER, "--out", outDir], { encoding: "utf8" });
  expect(run.stderr).toBe("");
  expect(run.status).toBe(0);
  const worker = readFileSync(join(outDir, "sw.js"), "utf8");
  expect(worker).not.toContain("__SW_MANIFEST");
  return new Map(
    [...worker.matchAll(/\{url:"([^"]+)",revision:(null|"[0-9a-f]+")\}/g)].map(
      ([, url, revision]) => [
        url as string,
        revision === "null" ? null : (revision ?? "").slice(1, -1),
      ],
    ),
  );
}

let outDir: string;

beforeEach(() => {
  outDir = mkdtempSync(join(tmpdir(), "bilvaro-sw-"));
  for (const file of [
    "index.html",
    "app.html",
    "app/ledger.html",
    "app/__next.!KGFwcCk.txt",
    "_next/static/chunks/main-abc123.js",
    "_next/static/css/app-def456.css",
    "fonts/noto-sans-kr-400.woff2",
    "icon-maskable-512.png",
    "locales/en.json",
    "manifest.webmanifest",
    "og/guide.png",
    "templates/bilvaro-budget-sheet.xlsx",
    "robots.txt",
    "sitemap.xml",
  ]) {
    mkdirSync(dirname(join(outDir, file)), { recursive: true });
    writeFileSync(join(outDir, file), `contents of ${file}`);
  }
});

afterEach(() => rmSync(outDir, { recursive: true, force: true }));

describe("the service worker build", () => {
  it("precaches the pages and what they load, and nothing a page does not need", () => {
    const byUrl = buildWorker(outDir);
    expect([...byUrl.keys()].sort()).toEqual([
      "/_next/static/chunks/main-abc123.js",
      "/_next/static/css/app-def456.css",
      "/app.html",
      "/app/__next.!KGFwcCk.txt",
      "/app/ledger.html",
      "/fonts/noto-sans-kr-400.woff2",
      "/icon-maskable-512.png",
      "/index.html",
      "/locales/en.json",
      "/manifest.webmanifest",
    ]);
    // Hashed names need no revision; every other file is revised by its bytes.
    expect(byUrl.get("/_next/static/chunks/main-abc123.js")).toBeNull();
    expect(byUrl.get("/app.html")).toMatch(/^[0-9a-f]{32}$/);

    // A changed page gets a new revision; an unchanged one keeps its own.
    writeFileSync(join(outDir, "app.html"), "a new shell");
    const next = buildWorker(outDir);
    expect(next.get("/app.html")).not.toBe(byUrl.get("/app.html"));
    expect(next.get("/index.html")).toBe(byUrl.get("/index.html"));
    expect(next.has("/sw.js")).toBe(false);
  });
});
