// What the public pages say about the product, read as a visitor reads them and checked
// against the product's own code: lines the quick-add page teaches are read by the real
// line reader, worked daily limits equal the app's arithmetic, a fixed cost is never
// promised a schedule the editor cannot create, and the partner is called what the app calls them.
import { readdirSync } from "node:fs";
import { join, sep } from "node:path";
import { render } from "@testing-library/react";
import type { Metadata } from "next";
import type { ComponentType } from "react";
import { SAMPLE } from "@/scripts/assets/budgetSheet";
import { daysInMonth } from "@/web/ledger/calendar";
import { monthPace } from "@/web/ledger/monthPace";
import { ROOT } from "@/web/test/importGraph";
import { type ParseContext, parseLine } from "@/web/ui/quickadd/parseLine";
import { DEFAULT_CATEGORY_NAMES } from "@/web/ui/text/categoryLabel";
import {
  BUDGET_PAGE_EXAMPLE,
  type DailyLimitExample,
  GUIDE_EXAMPLE,
} from "./content/workedExamples";
import { PublicFrame } from "./PublicFrame";

type PageModule = { default: ComponentType; metadata?: Metadata };

/** Every page file of the public site: the start page and everything below app/(public). */
function pageFiles(): string[] {
  const below = readdirSync(join(ROOT, "app/(public)"), { recursive: true, encoding: "utf8" })
    .filter((file) => file === "page.tsx" || file.endsWith(`${sep}page.tsx`))
    .map((file) => join("app/(public)", file));
  return ["app/page.tsx", ...below];
}

/** A page's text as a visitor reads it (in the public frame), with its title and description. */
async function pageText(file: string): Promise<string> {
  const page = (await import(/* @vite-ignore */ join(ROOT, file))) as PageModule;
  const Page = page.default;
  const { container, unmount } = render(
    <PublicFrame>
      <Page />
    </PublicFrame>,
  );
  // Blocks end their line, as they do on screen, so that a sentence never runs into the next item.
  for (const block of container.querySelectorAll("p, li, h1, h2, h3, h4, th, td, caption, label")) {
    block.append("\n");
  }
  const meta = page.metadata ?? {};
  const title = typeof meta.title === "string" ? meta.title : "";
  const text = [title, meta.description ?? "", container.textContent ?? ""].join("\n");
  unmount();
  return text;
}

let pages: Map<string, string>;
beforeAll(async () => {
  pages = new Map();
  for (const file of pageFiles()) pages.set(file, await pageText(file));
}, 60_000);

const textOf = (route: string) => {
  const text = pages.get(`app/(public)${route}/page.tsx`);
  if (text === undefined) throw new Error(`no page ${route}`);
  return text;
};

/** The sentences of a text (a Korean sentence ends in "요." or another full stop). */
const sentences = (text: string) => text.split(/(?<=[.?!])\s+|\n/).filter((s) => s.trim() !== "");

/** The quoted pieces (“…”) of a text. */
const quoted = (text: string) => [...text.matchAll(/“([^”]+)”/g)].map((m) => m[1] as string);

/** The household a new couple starts with: the default categories, by kind. */
const DEFAULTS = DEFAULT_CATEGORY_NAMES.map((name, index) => ({
  id: name,
  name,
  kind: index < 15 ? "expense" : index < 20 ? "income" : "saving",
}));
const context: ParseContext = {
  today: "2026-03-10",
  decimals: 0,
  partnerName: "도윤",
  categories: DEFAULTS.filter((c) => c.kind === "expense"),
  categoriesOfKind: (kind) => DEFAULTS.filter((c) => c.kind === kind),
  hints: [],
};
const read = (line: string) => parseLine(line, context);

describe("the public site's claims", () => {
  it("reads every page", () => {
    expect(pages.size).toBeGreaterThan(20);
    expect(textOf("/features/quick-add")).toContain("한 줄");
  });

  it("calls the other member 파트너, as the app does, never 짝꿍", () => {
    for (const [file, text] of pages) expect(text.includes("짝꿍"), file).toBe(false);
  });

  it("promises fixed costs only the monthly schedule the editor creates", () => {
    const otherSchedules = /매주|매년|격주|주마다|해마다|분기마다|매 ?분기|weekly|yearly/i;
    for (const [file, text] of pages) {
      const promised = sentences(text).filter(
        (s) => /고정비|등록|자동|나가는|빠져나가/.test(s) && otherSchedules.test(s),
      );
      expect(promised, file).toEqual([]);
    }
  });

  describe("the quick-add page teaches only lines the app reads as it says", () => {
    /** The list item that starts with `label`, e.g. "금액:". */
    const item = (label: string) => {
      const found = textOf("/features/quick-add")
        .split("\n")
        .find((line) => line.startsWith(label));
      expect(found, label).toBeDefined();
      return found ?? "";
    };

    it("the example line", () => {
      const text = textOf("/features/quick-add");
      const m =
        /“([^”]+)”이라고 쓰면 이름은 (\S+), 금액은 ([\d,]+)원, 누가 쓴 돈인지는 (\S+), 날짜는 오늘/.exec(
          text,
        );
      expect(m).not.toBeNull();
      const [, line = "", name, amount = "", who] = m ?? [];
      expect(read(line)).toMatchObject({
        name,
        amount: Number(amount.replaceAll(",", "")),
        who: who === "공동" ? "both" : who,
        date: null,
      });
    });

    it("every amount written beside the figure it stands for", () => {
      const text = item("금액:");
      const groups = [...text.matchAll(/((?:“[^”]+”(?:, )?)+)(?:은|는) (?:모두 )?([\d,]+)원/g)];
      expect(groups.length).toBeGreaterThanOrEqual(3);
      for (const [, pieces = "", figure = ""] of groups) {
        for (const piece of quoted(pieces)) {
          expect(read(`점심 ${piece}`), piece).toMatchObject({
            amount: Number(figure.replaceAll(",", "")),
            name: "점심",
          });
        }
      }
    });

    it("lines quoted on any page read with their amount and owner", () => {
      const lines = [...pages.values()]
        .flatMap(quoted)
        .filter((q) => /^\S+ \d[\d,]* (공동|나)$/.test(q));
      expect(lines).toContain("점심 12000 공동");
      for (const line of lines) {
        const [name, amount = "", who] = line.split(" ");
        expect(read(line), line).toMatchObject({
          name,
          amount: Number(amount.replaceAll(",", "")),
          who: who === "공동" ? "both" : "me",
        });
      }
    });

    it("owner words, day words, categories and kinds", () => {
      const owners = [...item("누가:").matchAll(/((?:“[^”]+”(?:, )?)+)는 (공동|나)/g)];
      expect(owners).toHaveLength(2);
      for (const [, pieces = "", who] of owners) {
        for (const piece of quoted(pieces)) {
          expect(read(`커피 4500 ${piece}`).who, piece).toBe(who === "공동" ? "both" : "me");
        }
      }
      for (const piece of quoted(item("날짜:"))) {
        expect(read(`커피 4500 ${piece}`).date, piece).not.toBeNull();
      }
      const categories = quoted(item("카테고리:"));
      expect(categories.length).toBeGreaterThan(0);
      for (const piece of categories) {
        const parsed = read(`${piece} 4500`);
        expect(parsed.categoryId !== null && !parsed.suggested, piece).toBe(true);
      }
      const kinds = quoted(item("종류:"));
      expect(kinds.length).toBeGreaterThan(0);
      for (const piece of kinds) expect(read(`${piece} 4500`).kind, piece).not.toBeNull();
    });
  });

  it("states worked daily limits as the app computes them", () => {
    const check = (example: DailyLimitExample) => {
      const now = new Date(
        Number(example.month.slice(0, 4)),
        Number(example.month.slice(5, 7)) - 1,
        example.day,
        20,
      );
      const pace = monthPace(
        example.month,
        now,
        example.budget,
        example.spent,
        "KRW",
        example.fixedDue,
        example.todaySpent,
      );
      expect(pace.left).toBe(example.left);
      expect(daysInMonth(example.month) - example.day + 1).toBe(example.days);
      expect(pace.dailyLimit).toBe(example.limit);
    };
    check(BUDGET_PAGE_EXAMPLE);
    check(GUIDE_EXAMPLE);
    const won = (n: number) => `${n.toLocaleString("en-US")}원`;
    expect(textOf("/features/budget")).toContain(`${won(BUDGET_PAGE_EXAMPLE.limit)}이에요`);
    expect(textOf("/guide/monthly-budget")).toContain(won(GUIDE_EXAMPLE.limit));

    // The template page's figures for the sample month it ships with.
    const { year, month } = SAMPLE.month;
    const key = `${year}-${String(month).padStart(2, "0")}` as const;
    const spent = SAMPLE.entries.reduce((sum, e) => sum + e[4], 0);
    const fixedDue = SAMPLE.fixed.filter((f) => f[2] > SAMPLE.today).reduce((s, f) => s + f[3], 0);
    const today = SAMPLE.entries.filter((e) => e[0] === SAMPLE.today).reduce((s, e) => s + e[4], 0);
    const pace = monthPace(
      key,
      new Date(year, month - 1, SAMPLE.today, 20),
      SAMPLE.budget,
      spent,
      "KRW",
      fixedDue,
      today,
    );
    const stated =
      /(\d+)월 (\d+)일에 남은 돈 ([\d,]+)원, 남은 날 (\d+)일, 하루 한도 ([\d,]+)원/.exec(
        textOf("/templates/budget-sheet"),
      );
    expect(stated).not.toBeNull();
    const [, m, d, left = "", days, limit = ""] = stated ?? [];
    expect([Number(m), Number(d)]).toEqual([month, SAMPLE.today]);
    expect(Number(left.replaceAll(",", ""))).toBe(pace.left);
    expect(Number(days)).toBe(pace.daysLeft + 1);
    expect(Number(limit.replaceAll(",", ""))).toBe(pace.dailyLimit);
  });
});
