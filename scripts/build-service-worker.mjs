#!/usr/bin/env node
// After the export is finished (scripts/finish-site.mjs rewrites pages, so this runs
// after it): writes out/sw.js, the service worker of web/sw/serviceWorker.ts bundled
// with the list of files it precaches and a revision of each. A file whose name
// carries its hash (below _next/static/) needs no revision; every other file gets
// the hash of its bytes, so a new build replaces exactly what changed.
//
//   scripts/build-service-worker.mjs [--out DIR]
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { getManifest } from "@serwist/build";
import { build } from "esbuild";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");

/**
 * What the worker keeps: every page (HTML) and navigation payload, the scripts and
 * styles, fonts, icons, translations and the manifest. Left out are the files a
 * page does not need to open: social-preview images, downloads, the crawlers'
 * files, and the worker itself.
 */
export const PRECACHE = {
  globPatterns: [
    "**/*.html",
    "**/*.txt",
    "_next/static/**/*.{js,css,woff2}",
    "fonts/*.woff2",
    "*.{png,svg,ico}",
    "icons/*.png",
    "locales/*.json",
    "manifest.webmanifest",
  ],
  globIgnores: ["og/**", "templates/**", "robots.txt", "sw.js"],
  dontCacheBustURLsMatching: /^\/?_next\/static\//,
  // The Korean fonts are the largest files (about 600 KB each) and are needed offline.
  maximumFileSizeToCacheInBytes: 4 * 1024 * 1024,
};

/** The precache list of an export folder, addresses from its root ("/app.html"). */
export async function precacheEntries(outDir) {
  const { manifestEntries, warnings } = await getManifest({
    globDirectory: outDir,
    ...PRECACHE,
    modifyURLPrefix: { "": "/" },
  });
  if (warnings.length > 0) throw new Error(`build-service-worker: ${warnings.join("; ")}`);
  return manifestEntries ?? [];
}

export async function buildServiceWorker(outDir) {
  const entries = await precacheEntries(outDir);
  await build({
    entryPoints: [join(root, "web/sw/serviceWorker.ts")],
    bundle: true,
    format: "iife",
    minify: true,
    target: ["es2022"],
    outfile: join(outDir, "sw.js"),
    define: { "self.__SW_MANIFEST": JSON.stringify(entries) },
    legalComments: "none",
    logLevel: "warning",
  });
  return entries;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf("--out");
  const outDir = at === -1 ? join(root, "out") : process.argv[at + 1];
  const entries = await buildServiceWorker(outDir);
  console.log(`build-service-worker: ${entries.length} files precached`);
}
