// Property run of the one-line quick-add reader over generated lines and contexts: it
// never throws, and what it reads holds together. `make fuzz` runs it for a set time
// (QUICKADD_FUZZ_SECONDS); the test suite runs a short fixed number of lines.
import fc from "fast-check";
import { daysInMonth, shiftDay } from "@/web/ledger/calendar";
import { amountOfWord, type ParseContext, parseLine, roundToDecimals } from "./parseLine";
import { plainNumber } from "./quickAddRules";

const seconds = Number(process.env.QUICKADD_FUZZ_SECONDS ?? 0);
/** The largest amount the service accepts, in main units of any currency. */
const LARGEST_AMOUNT = 100_000_000_000;

const pad2 = (n: number) => String(n).padStart(2, "0");

const dayKey = fc
  .record({ year: fc.integer({ min: 2000, max: 2099 }), month: fc.integer({ min: 1, max: 12 }) })
  .chain(({ year, month }) =>
    fc
      .integer({ min: 1, max: daysInMonth(`${year}-${pad2(month)}`) })
      .map((day) => `${year}-${pad2(month)}-${pad2(day)}`),
  );

/** Words the reader knows, words shaped like them, and anything at all. */
const word = fc.oneof(
  fc.constantFrom("오늘", "어제", "그제", "today", "Yesterday", "나", "내", "공동", "우리", "ME"),
  fc.constantFrom("식비", "카페", "TAXI", "점심", "coffee", "mina", "마트", "간식", "수입", "저축"),
  fc.stringMatching(/^\d{0,2}(억|만|천|백|십)?\d{0,3}(만|천|백|십)?\d{0,3}원?$/),
  fc.stringMatching(/^\d{1,3}(,\d{3}){0,4}(\.\d{1,4})?(만|천)?원?$/),
  fc.stringMatching(/^\d{1,2}\/\d{1,2}$|^\d{1,2}일$/),
  fc.constantFrom("1e400", "99999999999999999999", "0", "0.005", "1.005", ",", "만", "천원"),
  fc.string({ unit: "grapheme", maxLength: 8 }),
  fc.string({ unit: "binary", maxLength: 6 }),
);
const gap = fc.constantFrom(" ", "  ", "\t", "\u3000", "\n", " \u00a0");
const line = fc.oneof(
  fc
    .array(fc.tuple(word, gap), { maxLength: 8 })
    .map((parts) => parts.map(([w, g]) => w + g).join("")),
  fc.string({ unit: "binary", maxLength: 40 }),
);

const category = fc.record({
  id: fc.string({ minLength: 1, maxLength: 4 }),
  name: fc.oneof(
    fc.constantFrom("식비", "카페", "Taxi", " 교통 ", "나", "카페/간식", "마트/장보기", "1/2"),
    fc.string({ maxLength: 6 }),
  ),
});
const context: fc.Arbitrary<ParseContext> = fc.record({
  today: dayKey,
  decimals: fc.constantFrom(0, 2),
  partnerName: fc.option(
    fc.oneof(fc.constantFrom("Mina", " 민수 ", "나"), fc.string({ maxLength: 6 })),
  ),
  categories: fc.array(category, { maxLength: 5 }),
  hints: fc.array(
    fc.record({
      name: fc.oneof(fc.constantFrom("점심", "Coffee Bean", "마트"), fc.string({ maxLength: 8 })),
      categoryId: fc.option(fc.string({ minLength: 1, maxLength: 4 })),
    }),
    { maxLength: 5 },
  ),
});

/** Whether `word` is one part of the "/"-separated name of the chosen category. */
function partOfChosen(word: string, id: string | null, ctx: ParseContext): boolean {
  // Generated categories may share an id, so any category of that id counts.
  return ctx.categories.some((c) => {
    const parts = c.name.split("/").map((p) => p.trim().toLowerCase());
    return c.id === id && parts.length > 1 && parts.includes(word.trim().toLowerCase());
  });
}

const isRealDay = (key: string) => {
  const m = /^(\d{4})-(\d\d)-(\d\d)$/.exec(key);
  if (!m) return false;
  const month = Number(m[2]);
  const day = Number(m[3]);
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(key.slice(0, 7));
};

const property = fc.property(line, context, (text, ctx) => {
  const parsed = parseLine(text, ctx);
  const words = text.split(/\s+/).filter((w) => w !== "");

  // Each word is used once: as the kind, the date, the owner, a category typed by its whole
  // name, the amount (one word or a few read as one, "1만 2천") or the name. A category picked
  // by one part of its name leaves that word in the name.
  const name = parsed.name === "" ? [] : parsed.name.split(" ");
  const wholeCategory =
    parsed.categoryId !== null &&
    !parsed.suggested &&
    !name.some((w) => partOfChosen(w, parsed.categoryId, ctx))
      ? true
      : null;
  const used = [parsed.kind, parsed.date, parsed.who, wholeCategory].filter(
    (v) => v !== null,
  ).length;
  const amountWords = words.length - name.length - used;
  if (parsed.amount === null) expect(amountWords).toBe(0);
  else expect(amountWords).toBeGreaterThanOrEqual(1);
  // The name keeps the line's own words in their order.
  let at = 0;
  for (const w of name) {
    at = words.indexOf(w, at) + 1;
    expect(at).toBeGreaterThan(0);
  }

  if (parsed.amount !== null) {
    expect(Number.isFinite(parsed.amount)).toBe(true);
    expect(parsed.amount).toBeGreaterThanOrEqual(0);
    // Within the amounts the service accepts, the amount has the currency's decimals at most
    // (beyond them a double cannot hold every cent, and the service refuses them anyway).
    if (parsed.amount <= LARGEST_AMOUNT) {
      expect(roundToDecimals(parsed.amount, ctx.decimals)).toBe(parsed.amount);
    }
  }
  if (parsed.date !== null) {
    expect(isRealDay(parsed.date)).toBe(true);
    const near = [0, -1, -2].map((d) => shiftDay(ctx.today, d));
    expect(parsed.date.slice(0, 4) === ctx.today.slice(0, 4) || near.includes(parsed.date)).toBe(
      true,
    );
  }
  if (parsed.who === "partner") expect(ctx.partnerName).not.toBeNull();
  expect([null, "me", "partner", "both"]).toContain(parsed.who);
  if (parsed.categoryId !== null) {
    expect(ctx.categories.map((c) => c.id)).toContain(parsed.categoryId);
  }
  if (parsed.suggested) {
    expect(ctx.hints.map((h) => h.categoryId)).toContain(parsed.categoryId);
  }
});

/** A group below 10,000 as digits ("2500") or with the small units ("2천5백", "2천 5백"). */
const groupText = (value: number, units: boolean, gaps: readonly string[]) => {
  if (!units) return String(value);
  const parts = [
    [Math.floor(value / 1000), "천"],
    [Math.floor(value / 100) % 10, "백"],
    [Math.floor(value / 10) % 10, "십"],
    [value % 10, ""],
  ] as const;
  return parts
    .filter(([digit]) => digit > 0)
    .map(([digit, unit], index) => `${digit}${unit}${unit === "" ? "" : (gaps[index] ?? "")}`)
    .join("")
    .trim();
};

/** Whole amounts written as a Korean types them read back to the number they say. */
const koreanAmount = fc.property(
  fc.integer({ min: 1, max: LARGEST_AMOUNT - 1 }),
  fc.array(fc.boolean(), { minLength: 3, maxLength: 3 }),
  fc.array(fc.constantFrom("", " "), { minLength: 4, maxLength: 4 }),
  fc.constantFrom("", "원", " 원"),
  (amount, unitsPerGroup, gaps, won) => {
    const groups = [
      [Math.floor(amount / 100_000_000), "억"],
      [Math.floor(amount / 10_000) % 10_000, "만"],
      [amount % 10_000, ""],
    ] as const;
    const text = groups
      .map(([value, unit], index) =>
        value === 0
          ? ""
          : `${groupText(value, unitsPerGroup[index] ?? false, gaps)}${unit}${unit === "" ? "" : (gaps[index] ?? "")}`,
      )
      .join("")
      .trim();
    const parsed = parseLine(`점심 ${text}${won}`, {
      today: "2026-03-10",
      decimals: 0,
      partnerName: null,
      categories: [],
      hints: [],
    });
    expect({ amount: parsed.amount, name: parsed.name }, `${text}${won}`).toEqual({
      amount,
      name: "점심",
    });
  },
);

/** An edit starts from the entry's name and its amount written plainly: the line reads back. */
const editStart = fc.property(
  fc.constantFrom(0, 2).chain((decimals) =>
    fc.tuple(
      fc.constant(decimals),
      fc
        .integer({ min: 1, max: LARGEST_AMOUNT * 10 ** decimals })
        .map((minor) => minor / 10 ** decimals),
      fc.constantFrom("점심", "Coffee Bean", "마트 장보기", ""),
    ),
  ),
  context,
  ([decimals, amount, name], ctx) => {
    // A category or partner named like a number takes that word first; the edit form then
    // keeps the amount as an override, so such names are left out here.
    const numeric = (text: string) => amountOfWord(text.trim().toLowerCase(), decimals) !== null;
    const plain = {
      ...ctx,
      decimals,
      categories: ctx.categories.filter((c) => !numeric(c.name)),
      partnerName: ctx.partnerName !== null && numeric(ctx.partnerName) ? null : ctx.partnerName,
    };
    const parsed = parseLine(`${name} ${plainNumber(amount)}`, plain);
    expect(parsed.amount).toBe(amount);
  },
);

describe("parseLine over generated lines", () => {
  it(
    "never throws and accounts for every word",
    () => {
      const started = Date.now();
      // Most of the time goes to arbitrary lines; a tenth each to lines an edit starts from
      // and to amounts written with the Korean units.
      const runs = <T extends unknown[]>(p: fc.IProperty<T>, share: number) => {
        const d = fc.check(
          p,
          seconds > 0
            ? { numRuns: Number.MAX_SAFE_INTEGER, interruptAfterTimeLimit: seconds * 1000 * share }
            : { numRuns: Math.round(3000 * share) },
        );
        return { failed: d.failed, numRuns: d.numRuns, report: fc.defaultReportMessage(d) ?? "" };
      };
      const details = [runs(property, 0.8), runs(editStart, 0.1), runs(koreanAmount, 0.1)];
      if (seconds > 0) {
        const total = details.reduce((n, d) => n + d.numRuns, 0);
        const took = Math.round((Date.now() - started) / 1000);
        console.log(`quickadd: ${total} executions in ${took} s`);
      }
      for (const d of details) expect(d.failed, d.report).toBe(false);
    },
    (seconds + 60) * 1000,
  );
});
