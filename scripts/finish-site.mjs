#!/usr/bin/env node
// Finishes the static export for the script-free pages of the public site
// (web/public/scriptFree.ts): after `next build` it removes from each such page's
// HTML the framework's script tags, script preloads and inline page data, deletes
// the page's navigation payloads (a client-side link to the page then loads it
// whole, with its own scripts), and adds the page's own script, bundled here with
// esbuild. Our inline scripts (the theme before paint, the start page's redirect)
// stay as they are, and so does every other page.
//
//   scripts/finish-site.mjs [--out DIR]
import { createHash } from "node:crypto";
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";
import { isScriptFree, PAGE_SCRIPTS } from "../web/public/scriptFree.ts";
import { htmlFiles, routeOf } from "./check-bundles.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");

const FRAMEWORK_SOURCE = /\bsrc=["']\/_next\//;
// The runtime's chunk list and the streamed page data, the two inline scripts the
// framework writes; ours never mention either.
const FRAMEWORK_INLINE = /self\.__next_f|globalThis\["TURBOPACK"\]/;

/**
 * The page without the framework's scripts: script tags that load from /_next/,
 * the inline page data and chunk list, and preloads of scripts. With `ownScript`
 * (an address) one deferred script tag is added at the end of the body.
 */
export function stripFrameworkScripts(html, ownScript) {
  let out = html.replace(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi, (tag, attributes, body) =>
    FRAMEWORK_SOURCE.test(attributes) || FRAMEWORK_INLINE.test(body) ? "" : tag,
  );
  out = out.replace(/<link\b[^>]*>/gi, (tag) =>
    /\brel=["'](?:modulepreload|preload)["']/i.test(tag) &&
    /\bas=["']script["']|\brel=["']modulepreload["']/i.test(tag)
      ? ""
      : tag,
  );
  if (ownScript) {
    const at = out.lastIndexOf("</body>");
    const tag = `<script src="${ownScript}" defer></script>`;
    out = at === -1 ? out + tag : `${out.slice(0, at)}${tag}${out.slice(at)}`;
  }
  return out;
}

/** The navigation payload files of a route in the export ("/" keeps them at the top). */
export function payloadFiles(outDir, route) {
  const base = route === "/" ? "index" : route.slice(1);
  const folder = route === "/" ? outDir : join(outDir, base);
  const files = [join(outDir, `${base}.txt`)];
  try {
    for (const name of readdirSync(folder)) {
      if (name.startsWith("__next.") && name.endsWith(".txt")) files.push(join(folder, name));
    }
  } catch {
    // A page without a folder of its own has only the one payload.
  }
  return files;
}

/** Bundles a page script into the export's static folder; returns its address. */
async function bundle(outDir, source) {
  const result = await build({
    entryPoints: [join(root, source)],
    bundle: true,
    format: "iife",
    minify: true,
    target: ["es2022"],
    write: false,
    alias: { "@": root },
    legalComments: "none",
  });
  const code = result.outputFiles[0].contents;
  const name = source.split("/").pop().replace(/\.ts$/, "");
  const hash = createHash("sha256").update(code).digest("hex").slice(0, 12);
  const file = `_next/static/site/${name}-${hash}.js`;
  mkdirSync(join(outDir, "_next/static/site"), { recursive: true });
  writeFileSync(join(outDir, file), code);
  return `/${file}`;
}

export async function finishSite(outDir) {
  const scripts = new Map();
  const finished = [];
  for (const file of htmlFiles(outDir)) {
    const route = routeOf(file);
    if (!isScriptFree(route)) continue;
    const source = PAGE_SCRIPTS[route];
    if (source && !scripts.has(source)) scripts.set(source, await bundle(outDir, source));
    const path = join(outDir, file);
    writeFileSync(path, stripFrameworkScripts(readFileSync(path, "utf8"), scripts.get(source)));
    for (const payload of payloadFiles(outDir, route)) rmSync(payload, { force: true });
    finished.push(route);
  }
  return finished;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf("--out");
  const outDir = at === -1 ? join(root, "out") : process.argv[at + 1];
  const finished = await finishSite(outDir);
  console.log(`finish-site: ${finished.length} script-free pages`);
}
