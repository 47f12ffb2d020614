#!/usr/bin/env node
// Copies the self-hosted web fonts from the installed npm packages into
// public/fonts/, so the export serves them under /fonts/ with stable names that
// web/ui/frame/fonts.css and the root document's preload links refer to.
// Korean: Noto Sans KR's full Korean cut; Latin: Inter's Latin cut; weights 400, 600, 700.
import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const target = join(root, "public", "fonts");
const WEIGHTS = [400, 600, 700];
const FILES = WEIGHTS.flatMap((weight) => [
  [
    `node_modules/@fontsource/noto-sans-kr/files/noto-sans-kr-korean-${weight}-normal.woff2`,
    `noto-sans-kr-${weight}.woff2`,
  ],
  [
    `node_modules/@fontsource/inter/files/inter-latin-${weight}-normal.woff2`,
    `inter-${weight}.woff2`,
  ],
]);

mkdirSync(target, { recursive: true });
for (const [from, to] of FILES) copyFileSync(join(root, from), join(target, to));
console.log(`copy-fonts: ${FILES.length} files in public/fonts/`);
