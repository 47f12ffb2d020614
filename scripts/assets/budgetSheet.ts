// The downloadable couple's budget sheet (/templates/bilvaro-budget-sheet.xlsx):
// a month's budget, categories with their budgets, fixed costs and a month of
// sample entries, tied together by formulas that a spreadsheet program
// recomputes as the couple types. Each formula cell also carries its computed
// result, so previews that do not calculate still show the right figures.
import { mkdirSync } from "node:fs";
import { dirname } from "node:path";
import ExcelJS from "exceljs";

/** Where the build writes the file, below public/ (and so the address below the site). */
export const BUDGET_SHEET_PATH = "templates/bilvaro-budget-sheet.xlsx";

export const SHEETS = {
  summary: "월 예산",
  categories: "카테고리",
  fixed: "고정비",
  entries: "기록",
};

/** Rows that the entry and fixed-cost formulas cover, so added rows count too. */
export const ENTRY_ROWS = 300;
export const FIXED_ROWS = 50;

/** A month of the sheet: its inputs and rows. */
export type BudgetSample = {
  month: { year: number; month: number };
  today: number;
  budget: number;
  myShare: number;
  categories: [name: string, budget: number][];
  fixed: [name: string, category: string, day: number, amount: number, who: Who][];
  entries: [day: number, name: string, category: string, who: Who, amount: number][];
};

export const WHO = ["나", "파트너", "공동"] as const;
export type Who = (typeof WHO)[number];

export const SAMPLE: BudgetSample = {
  month: { year: 2026, month: 3 },
  today: 10,
  budget: 2_500_000,
  myShare: 0.5,
  categories: [
    ["식비", 400_000],
    ["카페/간식", 80_000],
    ["마트/장보기", 350_000],
    ["교통", 120_000],
    ["주거/통신", 800_000],
    ["생활/공과금", 250_000],
    ["문화/여가", 150_000],
    ["의료/건강", 150_000],
    ["온라인쇼핑", 150_000],
    ["기타", 50_000],
  ],
  // name, category, day of the month it is paid, amount, who
  fixed: [
    ["월세", "주거/통신", 1, 700_000, "공동"],
    ["보험료", "의료/건강", 5, 98_000, "파트너"],
    ["OTT 구독", "문화/여가", 12, 17_000, "공동"],
    ["휴대폰 요금", "주거/통신", 15, 55_000, "나"],
    ["인터넷", "주거/통신", 20, 33_000, "공동"],
    ["관리비", "생활/공과금", 25, 180_000, "공동"],
  ],
  // day, name, category, who, amount
  entries: [
    [1, "월세", "주거/통신", "공동", 700_000],
    [1, "주말 장보기", "마트/장보기", "공동", 86_400],
    [2, "점심", "식비", "나", 9_500],
    [2, "커피", "카페/간식", "파트너", 4_800],
    [3, "교통카드 충전", "교통", "나", 50_000],
    [4, "저녁 외식", "식비", "공동", 42_000],
    [5, "보험료", "의료/건강", "파트너", 98_000],
    [5, "생필품 주문", "온라인쇼핑", "공동", 31_900],
    [6, "점심", "식비", "파트너", 11_000],
    [7, "영화", "문화/여가", "공동", 28_000],
    [7, "팝콘", "카페/간식", "공동", 9_000],
    [8, "주말 장보기", "마트/장보기", "공동", 64_300],
    [8, "약국", "의료/건강", "나", 12_500],
    [9, "점심", "식비", "나", 8_900],
    [9, "택시", "교통", "파트너", 14_200],
    [10, "커피", "카페/간식", "나", 5_200],
    [10, "점심", "식비", "파트너", 10_500],
  ],
};

const WON = '#,##0"원"';
const q = (sheet: string) => `'${sheet}'`;
const entryRange = (col: string) => `${q(SHEETS.entries)}!$${col}$2:$${col}$${ENTRY_ROWS + 1}`;
const fixedRange = (col: string) => `${q(SHEETS.fixed)}!$${col}$2:$${col}$${FIXED_ROWS + 1}`;

function sum(values: number[]): number {
  return values.reduce((a, b) => a + b, 0);
}

/** The figures the formulas give on the sample, for the cells' stored results. */
function sampleFigures(s: BudgetSample) {
  const daysInMonth = new Date(Date.UTC(s.month.year, s.month.month, 0)).getUTCDate();
  const spent = sum(s.entries.map((e) => e[4]));
  const fixedDue = sum(s.fixed.filter((f) => f[2] > s.today).map((f) => f[3]));
  const todaySpent = sum(s.entries.filter((e) => e[0] === s.today).map((e) => e[4]));
  const left = s.budget - spent - fixedDue;
  const daysLeft = daysInMonth - s.today + 1;
  const byWho = Object.fromEntries(
    WHO.map((w) => [w, sum(s.entries.filter((e) => e[3] === w).map((e) => e[4]))]),
  ) as Record<Who, number>;
  const sharedMine = Math.round(byWho.공동 * s.myShare);
  return {
    spent,
    fixedDue,
    todaySpent,
    left,
    daysLeft,
    // Overspent money stays overspent: today's spending is added back only while some is left.
    dailyLimit: left < 0 ? 0 : Math.floor((left + todaySpent) / daysLeft / 100) * 100,
    byWho,
    sharedMine,
    sharedTheirs: byWho.공동 - sharedMine,
    categorySpent: Object.fromEntries(
      s.categories.map(([name]) => [
        name,
        sum(s.entries.filter((e) => e[2] === name).map((e) => e[4])),
      ]),
    ) as Record<string, number>,
    categoryBudgets: sum(s.categories.map((c) => c[1])),
    fixedTotal: sum(s.fixed.map((f) => f[3])),
  };
}

/** The sheet's validation rules by range, which the library has but does not declare. */
function validationsOf(sheet: ExcelJS.Worksheet): {
  add(range: string, rule: ExcelJS.DataValidation): void;
} {
  return (sheet as unknown as { dataValidations: ReturnType<typeof validationsOf> })
    .dataValidations;
}

function styleHeader(row: ExcelJS.Row): void {
  row.font = { bold: true };
  row.eachCell((cell) => {
    cell.fill = { type: "pattern", pattern: "solid", fgColor: { argb: "FFE3F3EA" } };
    cell.border = { bottom: { style: "thin", color: { argb: "FF2F8F5B" } } };
  });
}

/** Builds the workbook on `sample` (the shipped sample month unless given). */
export function buildBudgetWorkbook(sample: BudgetSample = SAMPLE): ExcelJS.Workbook {
  const f = sampleFigures(sample);
  const { year, month } = sample.month;
  const wb = new ExcelJS.Workbook();
  wb.creator = "콩지 가계부";
  wb.created = new Date(Date.UTC(year, month - 1, 1));
  wb.calcProperties.fullCalcOnLoad = true;
  // The summary is the first tab, the one a spreadsheet program opens on.
  const s = wb.addWorksheet(SHEETS.summary);

  // Entries: one row per expense; the who column takes 나, 파트너 or 공동.
  const entries = wb.addWorksheet(SHEETS.entries, { views: [{ state: "frozen", ySplit: 1 }] });
  entries.columns = [
    { header: "날짜", key: "date", width: 13, style: { numFmt: "yyyy-mm-dd" } },
    { header: "내용", key: "name", width: 20 },
    { header: "카테고리", key: "category", width: 14 },
    { header: "누구", key: "who", width: 9 },
    { header: "금액", key: "amount", width: 14, style: { numFmt: WON } },
  ];
  styleHeader(entries.getRow(1));
  for (const [day, name, category, who, amount] of sample.entries) {
    entries.addRow({ date: new Date(Date.UTC(year, month - 1, day)), name, category, who, amount });
  }
  // One rule for the whole column. Set cell by cell, the library sorts the cells as text
  // (D10 before D2) and writes overlapping ranges (D10:D301 and D2:D301), which spreadsheet
  // programs report as a damaged file.
  validationsOf(entries).add(`D2:D${ENTRY_ROWS + 1}`, {
    type: "list",
    allowBlank: true,
    formulae: [`"${WHO.join(",")}"`],
  });

  // Categories: each budget beside what the entries spent in it.
  const categories = wb.addWorksheet(SHEETS.categories, {
    views: [{ state: "frozen", ySplit: 1 }],
  });
  categories.columns = [
    { header: "카테고리", key: "name", width: 14 },
    { header: "예산", key: "budget", width: 14, style: { numFmt: WON } },
    { header: "쓴 돈", key: "spent", width: 14, style: { numFmt: WON } },
    { header: "남은 예산", key: "left", width: 14, style: { numFmt: WON } },
    { header: "사용률", key: "used", width: 10, style: { numFmt: "0%" } },
  ];
  styleHeader(categories.getRow(1));
  sample.categories.forEach(([name, budget], i) => {
    const r = i + 2;
    const spent = f.categorySpent[name] ?? 0;
    categories.addRow({
      name,
      budget,
      spent: { formula: `SUMIF(${entryRange("C")},A${r},${entryRange("E")})`, result: spent },
      left: { formula: `B${r}-C${r}`, result: budget - spent },
      used: { formula: `IF(B${r}=0,0,C${r}/B${r})`, result: budget === 0 ? 0 : spent / budget },
    });
  });
  const lastCategory = sample.categories.length + 1;
  const categorySpentTotal = sum(Object.values(f.categorySpent));
  const categoryTotal = categories.addRow({
    name: "합계",
    budget: { formula: `SUM(B2:B${lastCategory})`, result: f.categoryBudgets },
    spent: { formula: `SUM(C2:C${lastCategory})`, result: categorySpentTotal },
    left: {
      formula: `SUM(D2:D${lastCategory})`,
      result: f.categoryBudgets - categorySpentTotal,
    },
  });
  categoryTotal.font = { bold: true };

  // Fixed costs: the day of the month each one is paid decides whether it is still due.
  const fixed = wb.addWorksheet(SHEETS.fixed, { views: [{ state: "frozen", ySplit: 1 }] });
  fixed.columns = [
    { header: "이름", key: "name", width: 16 },
    { header: "카테고리", key: "category", width: 14 },
    { header: "결제일", key: "day", width: 9, style: { numFmt: '0"일"' } },
    { header: "금액", key: "amount", width: 14, style: { numFmt: WON } },
    { header: "누구", key: "who", width: 9 },
  ];
  styleHeader(fixed.getRow(1));
  for (const [name, category, day, amount, who] of sample.fixed) {
    fixed.addRow({ name, category, day, amount, who });
  }

  // The month: budget in, figures out. Inputs are the three shaded cells.
  s.columns = [{ width: 26 }, { width: 18 }, { width: 44 }];
  s.getCell("A1").value = `${year}년 ${month}월 부부 가계부`;
  s.getCell("A1").font = { bold: true, size: 16 };
  s.getCell("A2").value = "색칠한 칸만 바꾸면 나머지는 저절로 계산돼요.";
  s.getCell("A2").font = { color: { argb: "FF6B736D" } };

  const rows: [string, ExcelJS.CellValue, string, string, boolean?][] = [
    ["한 달 예산", sample.budget, WON, "이번 달에 쓰기로 한 돈 전체 (고정비 포함)", true],
    ["오늘 날짜", new Date(Date.UTC(year, month - 1, sample.today)), "yyyy-mm-dd", "", true],
    [
      "지금까지 쓴 돈",
      { formula: `SUM(${entryRange("E")})`, result: f.spent },
      WON,
      "기록 시트의 금액 합계",
    ],
    [
      "남은 고정비",
      {
        formula: `SUMIF(${fixedRange("C")},">"&DAY(B4),${fixedRange("D")})`,
        result: f.fixedDue,
      },
      WON,
      "결제일이 오늘 뒤인 고정비",
    ],
    ["남은 돈", { formula: "B3-B5-B6", result: f.left }, WON, "예산 − 쓴 돈 − 남은 고정비"],
    [
      "남은 날 (오늘 포함)",
      { formula: "DAY(EOMONTH(B4,0))-DAY(B4)+1", result: f.daysLeft },
      '0"일"',
      "",
    ],
    [
      "오늘 쓴 돈",
      { formula: `SUMIF(${entryRange("A")},B4,${entryRange("E")})`, result: f.todaySpent },
      WON,
      "하루 한도는 오늘 몫도 포함해요",
    ],
    [
      "하루 한도",
      { formula: "IF(B7<0,0,ROUNDDOWN((B7+B9)/B8,-2))", result: f.dailyLimit },
      WON,
      "(남은 돈 + 오늘 쓴 돈) ÷ 남은 날, 100원 단위 내림 (남은 돈이 마이너스면 0)",
    ],
  ];
  rows.forEach(([label, value, numFmt, note, input], i) => {
    const r = i + 3;
    s.getCell(`A${r}`).value = label;
    const cell = s.getCell(`B${r}`);
    cell.value = value;
    cell.numFmt = numFmt;
    if (input) cell.fill = { type: "pattern", pattern: "solid", fgColor: { argb: "FFFFF4CC" } };
    s.getCell(`C${r}`).value = note;
    s.getCell(`C${r}`).font = { color: { argb: "FF6B736D" } };
  });
  s.getCell("A10").font = { bold: true };
  s.getCell("B10").font = { bold: true, color: { argb: "FF2F8F5B" } };

  // Who spent, and how the shared spending splits between the two.
  s.getCell("A12").value = "누가 썼나";
  s.getCell("A12").font = { bold: true, size: 13 };
  WHO.forEach((who, i) => {
    const r = 13 + i;
    s.getCell(`A${r}`).value = who;
    s.getCell(`B${r}`).value = {
      formula: `SUMIF(${entryRange("D")},A${r},${entryRange("E")})`,
      result: f.byWho[who],
    };
    s.getCell(`B${r}`).numFmt = WON;
  });
  s.getCell("A17").value = "공동 지출 중 내 몫 비율";
  s.getCell("B17").value = sample.myShare;
  s.getCell("B17").numFmt = "0%";
  s.getCell("B17").fill = { type: "pattern", pattern: "solid", fgColor: { argb: "FFFFF4CC" } };
  s.getCell("C17").value = "반반이면 50%, 소득 비율이면 내 소득 ÷ 두 사람 소득";
  s.getCell("C17").font = { color: { argb: "FF6B736D" } };
  const split: [string, ExcelJS.CellValue][] = [
    ["공동 지출 중 내 몫", { formula: "ROUND(B15*B17,0)", result: f.sharedMine }],
    ["공동 지출 중 파트너 몫", { formula: "B15-B18", result: f.sharedTheirs }],
    ["내가 부담한 돈", { formula: "B13+B18", result: f.byWho.나 + f.sharedMine }],
    ["파트너가 부담한 돈", { formula: "B14+B19", result: f.byWho.파트너 + f.sharedTheirs }],
  ];
  split.forEach(([label, value], i) => {
    const r = 18 + i;
    s.getCell(`A${r}`).value = label;
    s.getCell(`B${r}`).value = value;
    s.getCell(`B${r}`).numFmt = WON;
  });
  return wb;
}

/** Writes the workbook to `path`, creating its folder. */
export async function writeBudgetSheet(path: string, sample: BudgetSample = SAMPLE): Promise<void> {
  mkdirSync(dirname(path), { recursive: true });
  await buildBudgetWorkbook(sample).xlsx.writeFile(path);
}
