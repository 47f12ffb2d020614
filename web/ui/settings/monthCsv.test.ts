import type { Category, Entry } from "@/web/data/records";
import { buildMonthCsv, csvFileName } from "./monthCsv";

const ENGLISH: Record<string, string> = {
  날짜: "Date",
  지출: "Expenses",
  수입: "Income",
  나: "Me",
};
const korean = (key: string) => key;
const english = (key: string) => ENGLISH[key] ?? key;

const cafe: Category = {
  id: "c1",
  name: "카페",
  icon: "tag",
  kind: "expense",
  budget: null,
  order: 0,
};

function entry(extra: Partial<Entry>): Entry {
  return {
    id: "e",
    kind: "expense",
    amount: 12000,
    categoryId: null,
    who: "me",
    date: "2026-03-05",
    fixedId: null,
    name: "점심",
    memo: "",
    recordedBy: "m1",
    time: null,
    original: null,
    ...extra,
  };
}

/** The data rows, without the header. */
function rows(entries: Entry[], currency = "KRW", t = korean): string[] {
  const text = buildMonthCsv({ entries, categories: [cafe], currency, partnerName: "도윤", t });
  const [header, ...rest] = text.split("\r\n");
  expect(header).toBe(
    t === korean
      ? "날짜,시간,종류,이름,카테고리,누구,금액,메모"
      : "Date,시간,종류,이름,카테고리,누구,금액,메모",
  );
  return rest;
}

describe("month CSV", () => {
  it.each([
    ["a plain won expense", entry({}), "2026-03-05,,지출,점심,,나,12000,"],
    [
      "a memo with a comma is quoted",
      entry({ memo: "a, b" }),
      '2026-03-05,,지출,점심,,나,12000,"a, b"',
    ],
    [
      "inner quotes are doubled",
      entry({ memo: 'say "hi"' }),
      '2026-03-05,,지출,점심,,나,12000,"say ""hi"""',
    ],
    ["a line feed is quoted", entry({ memo: "a\nb" }), '2026-03-05,,지출,점심,,나,12000,"a\nb"'],
    [
      "category, time and partner",
      entry({ categoryId: "c1", time: "09:30", who: "partner" }),
      "2026-03-05,09:30,지출,점심,카페,도윤,12000,",
    ],
    [
      "an unknown category is empty",
      entry({ categoryId: "gone", who: "both" }),
      "2026-03-05,,지출,점심,,공동,12000,",
    ],
    ["a formula name stays text", entry({ name: "=1+1" }), "2026-03-05,,지출,'=1+1,,나,12000,"],
    [
      "+, - and @ as well",
      entry({ name: "+82", memo: "-3" }),
      "2026-03-05,,지출,'+82,,나,12000,'-3",
    ],
    [
      "a formula that needs quoting",
      entry({ name: "@SUM(A1,A2)" }),
      `2026-03-05,,지출,"'@SUM(A1,A2)",,나,12000,`,
    ],
    ["a leading tab", entry({ memo: "\tx" }), "2026-03-05,,지출,점심,,나,12000,'\tx"],
    ["a leading carriage return", entry({ memo: "\rx" }), `2026-03-05,,지출,점심,,나,12000,"'\rx"`],
    [
      "a sign inside the text is left alone",
      entry({ name: "a=b" }),
      "2026-03-05,,지출,a=b,,나,12000,",
    ],
    ["income", entry({ kind: "income", amount: 3000000 }), "2026-03-05,,수입,점심,,나,3000000,"],
  ])("%s", (_, input, line) => {
    expect(rows([input])).toEqual([line]);
  });

  it.each([
    ["USD", 12.5, "12.50"],
    ["USD", 0.1 + 0.2, "0.30"],
    ["JPY", 980, "980"],
    ["KRW", 12000, "12000"],
  ])("writes %s amounts with the currency's decimals", (currency, amount, text) => {
    expect(rows([entry({ amount })], currency)[0]?.split(",")[6]).toBe(text);
  });

  it("orders by date and time, untimed entries first in their day", () => {
    const order = rows([
      entry({ name: "c", date: "2026-03-06", time: "08:00" }),
      entry({ name: "b", date: "2026-03-05", time: "21:10" }),
      entry({ name: "untimed", date: "2026-03-06", time: null }),
      entry({ name: "a", date: "2026-03-05", time: "07:05" }),
    ]).map((line) => line.split(",")[3]);
    expect(order).toEqual(["a", "b", "untimed", "c"]);
  });

  it("writes the header and kinds in the interface language", () => {
    expect(rows([entry({})], "KRW", english)).toEqual(["2026-03-05,,Expenses,점심,,Me,12000,"]);
  });

  it("names the file after the month", () => {
    expect(csvFileName("2026-03")).toBe("bilvaro-2026-03.csv");
  });
});
