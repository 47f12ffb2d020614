import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import ExcelJS from "exceljs";
import { HyperFormula, type RawCellContent } from "hyperformula";
import { type BudgetSample, SAMPLE, SHEETS, WHO, writeBudgetSheet } from "./budgetSheet";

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
