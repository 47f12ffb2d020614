import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateRawSync } from "node:zlib";
import ExcelJS from "exceljs";
import { HyperFormula, type RawCellContent } from "hyperformula";
import {
  type BudgetSample,
  ENTRY_ROWS,
  SAMPLE,
  SHEETS,
  WHO,
  writeBudgetSheet,
} from "./budgetSheet";

const EXCEL_EPOCH_MS = Date.UTC(1899, 11, 30);

/** A cell as HyperFormula takes it: formulas with "=", dates as serial day numbers. */
function rawContent(value: ExcelJS.CellValue): RawCellContent {
  if (value instanceof Date) return (value.getTime() - EXCEL_EPOCH_MS) / 86_400_000;
  if (value && typeof value === "object" && "formula" in value) return `=${value.formula}`;
  if (value === null || value === undefined || typeof value === "object") return null;
  return value;
}

/** Reads the file the build writes and evaluates every formula in it with a formula engine. */
async function openAndEvaluate(sample: BudgetSample) {
  const dir = mkdtempSync(join(tmpdir(), "budget-sheet-"));
  try {
    const path = join(dir, "sheet.xlsx");
    await writeBudgetSheet(path, sample);
    const wb = new ExcelJS.Workbook();
    await wb.xlsx.readFile(path);
    const sheets: Record<string, RawCellContent[][]> = {};
    const cached: { sheet: string; address: string; result: unknown }[] = [];
    wb.eachSheet((ws) => {
      const rows: RawCellContent[][] = [];
      ws.eachRow({ includeEmpty: true }, (row, r) => {
        rows[r - 1] = [];
        row.eachCell({ includeEmpty: true }, (cell, c) => {
          (rows[r - 1] as RawCellContent[])[c - 1] = rawContent(cell.value);
          if (cell.type === ExcelJS.ValueType.Formula) {
            cached.push({ sheet: ws.name, address: cell.address, result: cell.result });
          }
        });
      });
      sheets[ws.name] = Array.from(rows, (row) => row ?? []);
    });
    const hf = HyperFormula.buildFromSheets(sheets, { licenseKey: "gpl-v3" });
    const value = (sheet: string, address: string) => {
      const at = hf.simpleCellAddressFromString(address, hf.getSheetId(sheet) as number);
      if (!at) throw new Error(`bad address ${address}`);
      return hf.getCellValue(at);
    };
    return { wb, value, cached };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Each formula's stored result equals the engine's value (the engine keeps 11 significant digits). */
function expectCachedResults(
  cached: { sheet: string; address: string; result: unknown }[],
  value: (sheet: string, address: string) => unknown,
) {
  for (const { sheet, address, result } of cached) {
    const computed = value(sheet, address);
    if (typeof computed === "number" && !Number.isInteger(computed)) {
      expect(result, `${sheet}!${address}`).toBeCloseTo(computed, 9);
    } else {
      expect(result, `${sheet}!${address}`).toBe(computed);
    }
  }
}

/** The files of a zip archive (an .xlsx) by name, read through its central directory. */
function unzip(data: Buffer): Map<string, string> {
  const end = data.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const files = new Map<string, string>();
  let at = data.readUInt32LE(end + 16);
  for (let n = data.readUInt16LE(end + 10); n > 0; n--) {
    const method = data.readUInt16LE(at + 10);
    const size = data.readUInt32LE(at + 20);
    const nameLength = data.readUInt16LE(at + 28);
    const skip = nameLength + data.readUInt16LE(at + 30) + data.readUInt16LE(at + 32);
    const name = data.toString("utf8", at + 46, at + 46 + nameLength);
    const local = data.readUInt32LE(at + 42);
    const start = local + 30 + data.readUInt16LE(local + 26) + data.readUInt16LE(local + 28);
    const body = data.subarray(start, start + size);
    files.set(name, (method === 8 ? inflateRawSync(body) : body).toString("utf8"));
    at += 46 + skip;
  }
  return files;
}

const sumOf = (rows: BudgetSample["entries"]) => rows.reduce((total, e) => total + e[4], 0);

describe("the budget-sheet template", () => {
  it("opens on the month's summary and computes the sample month's figures", async () => {
    const { wb, value, cached } = await openAndEvaluate(SAMPLE);
    expect(wb.worksheets.map((ws) => ws.name)).toEqual([
      SHEETS.summary,
      SHEETS.entries,
      SHEETS.categories,
      SHEETS.fixed,
    ]);
    const s = SHEETS.summary;
    // 10 March 2026: 17 entries spent 1,186,200; the fixed costs paid after the
    // 10th (12th, 15th, 20th, 25th) are still due: 17,000 + 55,000 + 33,000 + 180,000.
    expect(value(s, "B5")).toBe(sumOf(SAMPLE.entries));
    expect(value(s, "B5")).toBe(1_186_200);
    expect(value(s, "B6")).toBe(285_000);
    expect(value(s, "B7")).toBe(1_028_800);
    expect(value(s, "B8")).toBe(22);
    expect(value(s, "B9")).toBe(15_700);
    // (1,028,800 + 15,700) ÷ 22 = 47,477.2…, rounded down to 100 won.
    expect(value(s, "B10")).toBe(47_400);

    const byWho = WHO.map((who) => sumOf(SAMPLE.entries.filter((e) => e[3] === who)));
    expect([value(s, "B13"), value(s, "B14"), value(s, "B15")]).toEqual(byWho);
    const [mine, theirs, shared] = byWho as [number, number, number];
    expect(value(s, "B18")).toBe(Math.round(shared / 2));
    expect((value(s, "B18") as number) + (value(s, "B19") as number)).toBe(shared);
    expect((value(s, "B20") as number) + (value(s, "B21") as number)).toBe(mine + theirs + shared);

    // Per category: spent against budget, and the total row adds up to the entries.
    const c = SHEETS.categories;
    SAMPLE.categories.forEach(([name, budget], i) => {
      const spent = sumOf(SAMPLE.entries.filter((e) => e[2] === name));
      expect([value(c, `A${i + 2}`), value(c, `C${i + 2}`), value(c, `D${i + 2}`)]).toEqual([
        name,
        spent,
        budget - spent,
      ]);
    });
    const total = SAMPLE.categories.length + 2;
    expect(value(c, `C${total}`)).toBe(sumOf(SAMPLE.entries));
    expect(value(c, `B${total}`)).toBe(SAMPLE.budget);

    // Every stored result is what the formula gives, so previews that do not recalculate agree.
    expect(cached.length).toBeGreaterThan(20);
    expectCachedResults(cached, value);
  }, 30_000);

  it("recomputes for another month: over budget, the last day, an uneven shared split", async () => {
    const sample: BudgetSample = {
      ...SAMPLE,
      month: { year: 2026, month: 2 },
      today: 28,
      budget: 300_000,
      myShare: 0.6,
      entries: [
        [3, "장보기", "마트/장보기", "공동", 400_001],
        [28, "점심", "식비", "나", 12_000],
        [28, "택시", "교통", "파트너", 60_000],
      ],
    };
    const { value, cached } = await openAndEvaluate(sample);
    const s = SHEETS.summary;
    expect(value(s, "B6")).toBe(0);
    expect(value(s, "B7")).toBe(-172_001);
    expect(value(s, "B8")).toBe(1);
    // Over budget even with today's 72,000 added back: the limit is 0, never negative.
    expect(value(s, "B10")).toBe(0);
    // 60 % of 400,001 is 240,000.6: mine rounds to 240,001, the partner's is the rest.
    expect(value(s, "B18")).toBe(240_001);
    expect(value(s, "B19")).toBe(160_000);
    expect(value(s, "B20")).toBe(12_000 + 240_001);
    expectCachedResults(cached, value);
  }, 30_000);

  it("gives each cell at most one validation rule, and the whole who column its list", async () => {
    const dir = mkdtempSync(join(tmpdir(), "budget-sheet-"));
    try {
      const path = join(dir, "sheet.xlsx");
      await writeBudgetSheet(path, SAMPLE);
      const files = unzip(readFileSync(path));
      const column = (letters: string) =>
        [...letters].reduce((n, letter) => n * 26 + letter.charCodeAt(0) - 64, 0);
      const cellsOf = (range: string) => {
        const [from, to = from] = range.split(":");
        const at = (ref = "") => {
          const [, col = "", row = ""] = /^([A-Z]+)(\d+)$/.exec(ref) ?? [];
          return [column(col), Number(row)] as const;
        };
        const [c1, r1] = at(from);
        const [c2, r2] = at(to);
        const cells: string[] = [];
        for (let c = c1; c <= c2; c++) for (let r = r1; r <= r2; r++) cells.push(`${c}:${r}`);
        return cells;
      };
      const rules: { sheet: string; sqref: string; formula: string }[] = [];
      for (const [name, xml] of files) {
        if (!name.startsWith("xl/worksheets/sheet")) continue;
        for (const m of xml.matchAll(
          /<dataValidation [^>]*sqref="([^"]+)"[^>]*>(.*?)<\/dataValidation>/g,
        )) {
          rules.push({ sheet: name, sqref: m[1] ?? "", formula: m[2] ?? "" });
        }
      }
      const seen = new Map<string, string>();
      for (const rule of rules) {
        for (const range of rule.sqref.split(" ")) {
          for (const cell of cellsOf(range)) {
            const key = `${rule.sheet} ${cell}`;
            expect(seen.get(key), `${key} in ${range}`).toBeUndefined();
            seen.set(key, range);
          }
        }
      }
      const who = rules.filter((rule) => rule.formula.includes(WHO.join(",")));
      expect(who.length).toBeGreaterThan(0);
      const covered = new Set(who.flatMap((rule) => rule.sqref.split(" ").flatMap(cellsOf)));
      for (let row = 2; row <= ENTRY_ROWS + 1; row++) expect(covered.has(`4:${row}`)).toBe(true);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("keeps the limit at 0 when only today's spending took the month over budget", async () => {
    const sample: BudgetSample = {
      ...SAMPLE,
      month: { year: 2026, month: 2 },
      today: 28,
      budget: 300_000,
      entries: [
        [3, "장보기", "마트/장보기", "공동", 250_000],
        [28, "택시", "교통", "파트너", 100_000],
      ],
    };
    const { value, cached } = await openAndEvaluate(sample);
    const s = SHEETS.summary;
    expect(value(s, "B7")).toBe(-50_000);
    expect(value(s, "B9")).toBe(100_000);
    expect(value(s, "B10")).toBe(0);
    expectCachedResults(cached, value);
  }, 30_000);
});
