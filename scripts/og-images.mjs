#!/usr/bin/env node
// After `next build`: one social-preview image per public page below out/og/.
// The pages are those of the exported sitemap (which lists every public page)
// and each image shows the title its exported page carries.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { writeOgImages } from "./assets/ogImages.ts";

const outDir = fileURLToPath(new URL("../out", import.meta.url));
const sitemap = readFileSync(`${outDir}/sitemap.xml`, "utf8");
const routes = [...sitemap.matchAll(/<loc>([^<]+)<\/loc>/g)].map(([, loc]) => {
  const path = new URL(loc).pathname;
  return path.length > 1 && path.endsWith("/") ? path.slice(0, -1) : path;
});
await writeOgImages(outDir, routes);
console.log(`og-images: ${routes.length} images in out/og/`);
