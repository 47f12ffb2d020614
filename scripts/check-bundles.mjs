#!/usr/bin/env node
// Checks the first-load JavaScript of every exported page against its budget.
//
//   scripts/check-bundles [--out DIR] [--budgets FILE] [--list]
//
// A page's first-load JavaScript is every script its HTML in the export loads up
// front: each <script src> (except the noModule polyfills, which modern browsers
// skip) and each chunk the inline page data names for hydration, each file counted
// once. Sizes are the files gzipped at level 9, in KB of 1000 bytes. Code a page
// loads later (a sheet behind next/dynamic, a lazy import on a click) is not
// counted: that is the point of splitting it out.
//
// Budgets (web/bundle-budgets.json) map route patterns to KB; "*" matches one path
// segment and "**" any number, none included. The first matching entry counts, and a
// page that no entry matches fails, so a new route gets its budget on purpose.
// Exits 1 listing each page over its budget or without one; otherwise prints a table.
// --list prints every page's scripts with their sizes, largest first.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { constants, gzipSync } from "node:zlib";
import { routeMatches } from "../web/public/scriptFree.ts";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");

/** Route of an exported HTML file: "index.html" is "/", "app/ledger.html" "/app/ledger". */
export function routeOf(htmlPath) {
  const path = htmlPath
    .split(sep)
    .join("/")
    .replace(/\.html$/, "");
  if (path === "index") return "/";
  return `/${path.replace(/\/index$/, "")}`;
}

/** Script files (paths under the export) a page's HTML loads before it is interactive. */
export function firstLoadScripts(html) {
  const found = new Set();
  const legacyOnly = new Set();
  for (const tag of html.match(/<script\b[^>]*>/g) ?? []) {
    const src = /\bsrc="([^"]+)"/.exec(tag)?.[1];
    if (!src?.startsWith("/_next/")) continue;
    if (/\bnoModule\b/i.test(tag)) legacyOnly.add(src);
    else found.add(src);
  }
  // Chunks named in the page data (client components of the first render) load
  // during hydration even when no tag lists them.
  for (const match of html.matchAll(/\/?_next\/static\/chunks\/[\w.-]+\.js/g)) {
    const path = match[0].startsWith("/") ? match[0] : `/${match[0]}`;
    if (!legacyOnly.has(path)) found.add(path);
  }
  return [...found].sort();
}

export function gzipSize(bytes) {
  return gzipSync(bytes, { level: constants.Z_BEST_COMPRESSION }).length;
}

/** The first budget entry whose patterns match the route, or undefined. */
export function budgetFor(budgets, route) {
  return budgets.find((entry) => entry.routes.some((pattern) => routeMatches(pattern, route)));
}

/** The export's HTML files, as paths below it, without the framework's own folder. */
export function htmlFiles(dir, base = dir) {
  const files = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== "_next") files.push(...htmlFiles(path, base));
    } else if (entry.name.endsWith(".html")) {
      files.push(relative(base, path));
    }
  }
  return files;
}

/** Every exported page with its first-load scripts and their gzip sizes. */
export function measure(outDir) {
  const sizes = new Map();
  const sizeOf = (script) => {
    if (!sizes.has(script)) {
      sizes.set(script, gzipSize(readFileSync(join(outDir, script.replace(/^\//, "")))));
    }
    return sizes.get(script);
  };
  return (
    htmlFiles(outDir)
      // 404.html is the server's copy of /_not-found.
      .filter((file) => file !== "404.html")
      .map((file) => {
        const scripts = firstLoadScripts(readFileSync(join(outDir, file), "utf8")).map((path) => ({
          path,
          bytes: sizeOf(path),
        }));
        const bytes = scripts.reduce((sum, script) => sum + script.bytes, 0);
        return { route: routeOf(file), bytes, scripts };
      })
      .sort((a, b) => a.route.localeCompare(b.route))
  );
}

const kb = (bytes) => (bytes / 1000).toFixed(1);

/** Compares measured pages with the budgets; returns the report lines and whether all fit. */
export function check(pages, budgets) {
  const failures = [];
  const rows = pages.map((page) => {
    const budget = budgetFor(budgets, page.route);
    if (!budget) {
      failures.push(`${page.route}: ${kb(page.bytes)} KB, no budget matches this route`);
      return [page.route, kb(page.bytes), "-", "NO BUDGET"];
    }
    const over = page.bytes > budget.kb * 1000;
    if (over) {
      failures.push(
        `${page.route}: ${kb(page.bytes)} KB, over its budget of ${budget.kb} KB (${budget.name})`,
      );
    }
    return [page.route, kb(page.bytes), String(budget.kb), over ? "OVER" : "ok"];
  });
  const header = ["route", "KB", "budget", ""];
  const widths = header.map((_, i) => Math.max(...[header, ...rows].map((row) => row[i].length)));
  const line = (row) =>
    row
      .map((cell, i) => (i === 1 || i === 2 ? cell.padStart(widths[i]) : cell.padEnd(widths[i])))
      .join("  ")
      .trimEnd();
  return { ok: failures.length === 0, table: [line(header), ...rows.map(line)], failures };
}

function main(argv) {
  let outDir = join(root, "out");
  let budgetsFile = join(root, "web", "bundle-budgets.json");
  let list = false;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--out") outDir = argv[++i];
    else if (argv[i] === "--budgets") budgetsFile = argv[++i];
    else if (argv[i] === "--list") list = true;
    else {
      console.error(`check-bundles: unknown argument ${argv[i]}`);
      return 2;
    }
  }
  const pages = measure(outDir);
  if (pages.length === 0) {
    console.error(`check-bundles: no pages in ${outDir}; build the site first (make build-web)`);
    return 2;
  }
  if (list) {
    for (const page of pages) {
      console.log(`${page.route}  ${kb(page.bytes)} KB`);
      for (const script of [...page.scripts].sort((a, b) => b.bytes - a.bytes)) {
        console.log(`  ${kb(script.bytes).padStart(6)}  ${script.path}`);
      }
    }
    return 0;
  }
  const { budgets } = JSON.parse(readFileSync(budgetsFile, "utf8"));
  const result = check(pages, budgets);
  console.log("First-load JavaScript per page (gzip -9, KB of 1000 bytes):");
  console.log(result.table.join("\n"));
  if (!result.ok) {
    console.error(`\ncheck-bundles: ${result.failures.length} page(s) over budget:`);
    for (const failure of result.failures) console.error(`  ${failure}`);
    return 1;
  }
  return 0;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  process.exitCode = main(process.argv.slice(2));
}
