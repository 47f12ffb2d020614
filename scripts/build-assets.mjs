#!/usr/bin/env node
// Before `next build`: draws the icons from public/icon.svg and writes the
// budget-sheet template into public/, so the export (and with it the desktop
// host's embedded site) carries them. Generated files are not committed.
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { BUDGET_SHEET_PATH, writeBudgetSheet } from "./assets/budgetSheet.ts";
import { writeIcons } from "./assets/icons.ts";

const publicDir = fileURLToPath(new URL("../public", import.meta.url));
const icons = writeIcons(publicDir);
await writeBudgetSheet(join(publicDir, BUDGET_SHEET_PATH));
console.log(`build-assets: ${icons.length} icons and ${BUDGET_SHEET_PATH} in public/`);
