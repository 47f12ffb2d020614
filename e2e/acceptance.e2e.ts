import { readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, launchChromium, NARROW, namedFirst, snapshot, WIDE } from "./support/browser";
import { csvFields } from "./support/csv";
import { e2e } from "./support/environment";
import { apiAs, dayKey, type HouseholdApi } from "./support/householdApi";
import { freshDatabase, type RunningServer, startServer, writeBriefings } from "./support/server";
import { signUpByEmail, storedAccessToken } from "./support/signInForm";

/**
 * A couple's month as they meet it, on each storage engine: both sign up and
 * form a household, record a month of entries (typed lines, the keypad, a
 * foreign currency, a fixed cost the server records by itself), sort, edit,
 * delete and undo, read home, the report and a briefing, and every figure those
 * screens show is recomputed here from the API's entries.
 */

const PASSWORD = "correct-horse-7";
const BUDGET = 2_000_000;
const postgresUrl = process.env.BILVARO_TEST_DATABASE_URL;
const engines = [
  { name: "SQLite", database: undefined as string | undefined },
  { name: "PostgreSQL", database: postgresUrl },
];

const TODAY = new Date();
const TODAY_KEY = dayKey(TODAY);
const THIS_MONTH = TODAY_KEY.slice(0, 7);
const M = TODAY.getMonth() + 1;
const won = (n: number) => `${n.toLocaleString("en-US")}원`;

interface WireEntry {
  id: string;
  kind: "expense" | "income" | "saving";
  name: string;
  amount: number;
  categoryId: string | null;
  ownerId: string | null;
  date: string;
  fixedId?: string | null;
  original?: { amount: number; currency: string } | null;
}

interface WireFixed {
  id: string;
  amount: number;
  nextDate: string;
  paidThisMonth?: boolean;
}

interface WireCategory {
  id: string;
  name: string;
  kind: string;
  budget: number | null;
}

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

/** Retries a read until it holds: pages write in the background, the server's jobs on their own time. */
async function eventually<T>(read: () => Promise<T>, holds: (value: T) => boolean): Promise<T> {
  let last: T | undefined;
  for (let i = 0; i < 100; i += 1) {
    last = await read();
    if (holds(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  throw new Error(`the server never showed the change (last read: ${JSON.stringify(last)})`);
}

/** Whole percentages adding up to 100, the largest remainders rounded up first. */
function percentsOf(amounts: number[]): number[] {
  const total = amounts.reduce((sum, a) => sum + a, 0);
  if (total <= 0) return amounts.map(() => 0);
  const exact = amounts.map((a) => (a / total) * 100);
  const percents = exact.map(Math.floor);
  let missing = 100 - percents.reduce((sum, p) => sum + p, 0);
  const order = exact
    .map((value, index) => ({ index, rest: value - Math.floor(value) }))
    .sort((a, b) => b.rest - a.rest || a.index - b.index);
  for (const { index } of order) {
    if (missing-- <= 0) break;
    percents[index] = (percents[index] ?? 0) + 1;
  }
  return percents;
}

const sumOf = (entries: WireEntry[], kind: WireEntry["kind"]) =>
  entries.filter((e) => e.kind === kind).reduce((sum, e) => sum + e.amount, 0);

describe.each(engines)("a couple's month on $name", ({ name, database }) => {
  const skip = !database && name === "PostgreSQL" && !process.env.BILVARO_REQUIRE_POSTGRES;
  let server: RunningServer;

  beforeAll(async () => {
    if (skip) return;
    expect(name === "SQLite" || database, "BILVARO_TEST_DATABASE_URL must be set").toBeTruthy();
    server = await startServer({
      program: e2e.server,
      port: e2e.port,
      site: e2e.site,
      database: database ? freshDatabase(database) : undefined,
      // Automatic fixed costs are recorded within a second of falling due.
      args: ["--auto-record-interval=1"],
    });
  });

  afterAll(async () => {
    await server?.stop();
  });

  it.skipIf(skip)(
    "from sign-up to an account deleted, every figure as the API's entries give it",
    async () => {
      const shots = join(e2e.artifacts, "acceptance", name.toLowerCase());

      // --- Two people sign up; the first forms the household, the second joins it.
      const aContext = await browser.newContext({
        viewport: WIDE,
        locale: "ko-KR",
        reducedMotion: "reduce",
      });
      const a = await aContext.newPage();
      await signUpByEmail(a, server.origin, freshEmail("accept-a"), PASSWORD);
      await a.getByRole("button", { name: "만들기" }).click();
      await a.getByLabel("가계부 이름").fill("우리집");
      await a.getByRole("button", { name: /다음/ }).click();
      await a.getByLabel("한 달 예산").fill(String(BUDGET));
      await a.getByRole("button", { name: /다음/ }).click();
      const codeImage = a.getByRole("img", { name: /^초대 코드 [A-Z0-9]{8}$/ });
      await codeImage.waitFor();
      const code = ((await codeImage.getAttribute("aria-label")) ?? "").slice(-8);
      await a.getByRole("button", { name: "시작하기", exact: true }).click();
      await a.waitForURL((url) => url.pathname === "/app");
      const apiA: HouseholdApi = apiAs(server.origin, await storedAccessToken(a));

      const bContext = await browser.newContext({
        viewport: NARROW,
        locale: "ko-KR",
        reducedMotion: "reduce",
      });
      const b = await bContext.newPage();
      await signUpByEmail(b, server.origin, freshEmail("accept-b"), PASSWORD);
      await b.getByRole("button", { name: "초대 코드로 참여" }).click();
      await b.getByLabel("1번째 글자").click();
      await b.keyboard.type(code);
      await b.getByRole("button", { name: "참여하기" }).click();
      await b.waitForURL((url) => url.pathname === "/app");
      const apiB: HouseholdApi = apiAs(server.origin, await storedAccessToken(b));

      const meA = await apiA<{ me: { id: string }; household: { id: string; members: unknown[] } }>(
        "GET",
        "/me",
      );
      const meB = await apiB<{ me: { id: string; name: string } }>("GET", "/me");
      expect(meA.household.members).toHaveLength(2);
      const householdId = meA.household.id;
      const categories = await apiA<WireCategory[]>("GET", "/categories");
      const categoryId = (label: string) => categories.find((c) => c.name === label)?.id ?? null;

      // --- The month so far, written through the API on the days before today.
      const earlier: [string, Record<string, unknown>][] = [
        ["월급", { kind: "income", amount: 3_200_000, ownerId: meA.me.id }],
        ["적금", { kind: "saving", amount: 500_000, ownerId: null }],
        ["이마트 장보기", { amount: 84_300, categoryId: categoryId("식비"), ownerId: null }],
        ["주유", { amount: 62_000, categoryId: categoryId("교통"), ownerId: meB.me.id }],
        ["라떼", { amount: 5_500, categoryId: categoryId("카페/간식"), ownerId: meB.me.id }],
        ["서점", { amount: 23_000, categoryId: categoryId("교육"), ownerId: meA.me.id }],
        ["편의점", { amount: 4_200, ownerId: meA.me.id }],
      ];
      for (const [index, [entryName, fields]] of earlier.entries()) {
        const day = Math.max(1, Math.min(TODAY.getDate() - 1, 1 + index * 2));
        await apiA("POST", "/entries", {
          kind: "expense",
          name: entryName,
          currency: "KRW",
          date: `${THIS_MONTH}-${String(day).padStart(2, "0")}`,
          ...fields,
        });
      }

      // --- Today: a typed line and an unsorted one on the wide window...
      await a.keyboard.press("Control+k");
      const quickA = a.getByRole("dialog", { name: "기록하기" });
      const line = quickA.getByRole("textbox", { name: "한 줄 기록" });
      await line.fill("점심 12000 공동");
      await line.press("Enter");
      await a.getByRole("status").filter({ hasText: "점심 12,000원을 적었어요" }).first().waitFor();
      await quickA.waitFor({ state: "detached" });
      await a.keyboard.press("Control+k");
      await line.fill("택시 15000 나");
      await line.press("Enter");
      await a.getByRole("status").filter({ hasText: "택시 15,000원을 적었어요" }).first().waitFor();
      await quickA.waitFor({ state: "detached" });

      // ...and on the narrow one, the keypad in dollars.
      await b.getByRole("button", { name: "기록하기" }).click();
      const quickB = b.getByRole("dialog", { name: "기록하기" });
      await quickB.getByRole("button", { name: "통화 KRW, 눌러서 바꾸기" }).click();
      await b.getByRole("menuitemradio", { name: "USD" }).click();
      for (const key of ["2", "4", "소수점", "5"]) {
        await quickB.getByRole("button", { name: key, exact: true }).click();
      }
      await quickB.getByPlaceholder("없음").fill("Amazon");
      await quickB.getByRole("status").filter({ hasText: "$24.5" }).waitFor();
      await snapshot(b, shots, "keypad-dollars");
      await quickB.getByRole("button", { name: "저장", exact: true }).click();
      await b.getByRole("status").filter({ hasText: "Amazon $24.50" }).first().waitFor();
      const amazon = (await apiB<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`)).find(
        (e) => e.name === "Amazon",
      );
      expect(amazon?.original).toEqual({ amount: 24.5, currency: "USD" });
      expect(amazon?.amount).toBeGreaterThan(24.5);

      // --- A fixed cost due today, recorded by the server on its own.
      await a.goto(`${server.origin}/app/settings/fixed`);
      await a.getByRole("button", { name: "고정비 추가", exact: true }).first().click();
      const editor = a.getByRole("dialog", { name: "고정비 추가" });
      await editor.getByRole("textbox", { name: "이름" }).fill("넷플릭스");
      await editor.getByRole("textbox", { name: "금액" }).fill("17000");
      await editor.getByRole("button", { name: /^매달 \d+일$/ }).click();
      await a.getByRole("menuitemradio", { name: `매달 ${TODAY.getDate()}일` }).click();
      await editor.getByRole("button", { name: "저장" }).click();
      await a.getByText("저장했어요").first().waitFor();
      const recorded = await eventually(
        () => apiA<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`),
        (list) => list.some((e) => e.name === "넷플릭스" && e.fixedId),
      );
      expect(recorded.find((e) => e.name === "넷플릭스")).toMatchObject({
        amount: 17_000,
        date: TODAY_KEY,
      });

      // --- The unsorted expenses sorted in the inbox by their first suggestions.
      const unsorted = await apiA<WireEntry[]>("GET", "/entries?unsorted=true");
      expect(unsorted.length).toBeGreaterThan(0);
      await a.goto(`${server.origin}/app/ledger/sort`);
      await a.getByRole("heading", { name: `정리할 내역 ${unsorted.length}건` }).waitFor();
      await snapshot(a, shots, "sort");
      await a.getByRole("group").first().focus();
      await a.keyboard.press("Control+Enter");
      await a.getByText(`${unsorted.length}건을 저장했어요`).waitFor();
      await eventually(
        () => apiA<WireEntry[]>("GET", "/entries?unsorted=true"),
        (list) => list.length === 0,
      );

      // --- Edit in the side panel's quick add; delete with undo; delete for good.
      await a.goto(`${server.origin}/app/ledger`);
      const row = (entryName: string) => a.getByRole("option", { name: namedFirst(entryName) });
      await row("점심").click();
      await a
        .getByRole("dialog", { name: "내역 상세" })
        .getByRole("button", { name: "금액 · 날짜 고치기" })
        .click();
      await line.fill("점심 13000");
      await line.press("Enter");
      await a.getByRole("status").filter({ hasText: "고쳤어요" }).first().waitFor();
      await eventually(
        () => apiA<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`),
        (list) => list.some((e) => e.name === "점심" && e.amount === 13_000),
      );
      await a
        .getByRole("dialog", { name: "내역 상세" })
        .getByRole("button", { name: "닫기" })
        .click();
      const deleteSelected = async (names: string[]) => {
        for (const entryName of names) await row(entryName).press("Space");
        await a
          .getByRole("toolbar", { name: "선택한 내역" })
          .getByRole("button", { name: "지우기" })
          .click();
        const said = names.length === 1 ? "지웠어요" : `${names.length}건을 지웠어요`;
        await a.getByRole("status").filter({ hasText: said }).first().waitFor();
      };
      const named = (entryName: string) => async () =>
        (await apiA<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`)).some(
          (e) => e.name === entryName,
        );
      await deleteSelected(["라떼"]);
      await eventually(named("라떼"), (present) => !present);
      await a.getByRole("button", { name: "되돌리기" }).click();
      await eventually(named("라떼"), (present) => present);
      await row("라떼").waitFor();
      await deleteSelected(["편의점"]);
      await eventually(named("편의점"), (present) => !present);
      await snapshot(a, shots, "ledger");

      // --- Home: every figure from the API's entries and fixed costs.
      const month = await apiA<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`);
      const fixed = await apiA<WireFixed[]>("GET", "/fixed");
      const spent = sumOf(month, "expense");
      const due = fixed
        .filter((f) => f.nextDate >= TODAY_KEY && f.nextDate.startsWith(THIS_MONTH))
        .filter((f) => !f.paidThisMonth)
        .reduce((sum, f) => sum + f.amount, 0);
      await a.goto(`${server.origin}/app`);
      await a.getByText(`${M}월 남은 돈`).waitFor();
      await a
        .getByText(won(BUDGET - spent - due), { exact: true })
        .first()
        .waitFor();
      for (const [label, kind] of [
        ["지출", "expense"],
        ["수입", "income"],
        ["저축", "saving"],
      ] as const) {
        await a.getByRole("link", { name: `${label} ${won(sumOf(month, kind))}` }).waitFor();
      }
      const todaySpent = month
        .filter((e) => e.kind === "expense" && e.date === TODAY_KEY && !e.fixedId)
        .reduce((sum, e) => sum + e.amount, 0);
      const chart = a.getByRole("img", { name: new RegExp(`^${M}월 날짜별 지출\\.`) });
      expect(await chart.getAttribute("aria-label")).toContain(`오늘 ${won(todaySpent)}`);
      await snapshot(a, shots, "home");

      // --- The report: budget used, every category's spending, who spent it.
      await a.goto(`${server.origin}/app/reports`);
      await a
        .getByRole("img", { name: `예산의 ${Math.round((100 * spent) / BUDGET)}% 사용` })
        .first()
        .waitFor();
      const expenses = month.filter((e) => e.kind === "expense");
      for (const category of categories.filter((c) => c.kind === "expense")) {
        const total = expenses
          .filter((e) => e.categoryId === category.id)
          .reduce((sum, e) => sum + e.amount, 0);
        if (total === 0) continue;
        const link = a.getByRole("link", { name: new RegExp(`^${category.name}`) }).first();
        expect(await link.textContent()).toContain(total.toLocaleString("en-US"));
      }
      const byOwner = [null, meA.me.id, meB.me.id].map((owner) =>
        expenses.filter((e) => e.ownerId === owner).reduce((sum, e) => sum + e.amount, 0),
      );
      const [both, mine, theirs] = percentsOf(byOwner);
      await a
        .getByRole("img", { name: `공동 ${both}%, 나 ${mine}%, ${meB.me.name} ${theirs}%` })
        .waitFor();
      await snapshot(a, shots, "reports");

      // --- A briefing of the last week that ended, written by the server's own command
      // for a household that has existed since before that week.
      writeBriefings(server, householdId);
      await a.goto(`${server.origin}/app/briefing`);
      await a.getByRole("article").getByRole("heading").first().waitFor();
      expect(await a.getByText("아직 브리핑이 없어요").count()).toBe(0);
      await snapshot(a, shots, "briefing");

      // --- Settings: the currency to dollars and back leaves every amount as it was.
      const amounts = async () =>
        Object.fromEntries(
          (await apiA<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`)).map((e) => [
            e.id,
            e.amount,
          ]),
        );
      const before = await amounts();
      await a.goto(`${server.origin}/app/settings`);
      for (const currency of ["USD", "KRW"]) {
        await a.getByRole("button", { name: /^통화/ }).click();
        await a.getByRole("menu", { name: "통화" }).waitFor();
        await a.getByRole("menuitemradio", { name: currency }).click();
        const ask = a.getByRole("dialog", {
          name: `통화를 ${currency}로 바꿀까요? 금액이 모두 다시 계산돼요.`,
        });
        await ask.getByRole("button", { name: "바꾸기" }).click();
        await ask.waitFor({ state: "detached" });
        await eventually(
          () => apiA<{ household: { currency: string } }>("GET", "/me"),
          (me) => me.household.currency === currency,
        );
        await a.getByRole("button", { name: new RegExp(`^통화.*${currency}`) }).waitFor();
      }
      expect(await amounts()).toEqual(before);
      await snapshot(a, shots, "settings");

      // --- The month's export holds every entry with the API's amount.
      const [download] = await Promise.all([
        a.waitForEvent("download"),
        a.getByRole("button", { name: "이번 달 내역 CSV로 받기" }).click(),
      ]);
      const text = (await readFile((await download.path()) as string)).toString("utf8");
      const [, ...lines] = text.replace(/^\uFEFF/, "").split("\r\n");
      const exported = lines.map(csvFields).map((row) => [row[3], Number(row[6])]);
      const final = await apiA<WireEntry[]>("GET", `/entries?month=${THIS_MONTH}`);
      expect(exported.sort()).toEqual(final.map((e) => [e.name, e.amount]).sort());

      // --- The partner leaves: typed confirmation on the narrow delete view.
      await b.goto(`${server.origin}/app/settings`);
      await b.getByRole("button", { name: /회원 탈퇴/ }).click();
      await b.getByRole("textbox", { name: "확인을 위해 탈퇴라고 입력" }).fill("탈퇴");
      await snapshot(b, shots, "delete-account");
      await b.getByRole("button", { name: "탈퇴하기" }).click();
      await b.waitForURL((url) => !url.pathname.startsWith("/app"));
      await expect(apiB("GET", "/me")).rejects.toThrow();
      const after = await apiA<{ me: { id: string }; household: { members: { id: string }[] } }>(
        "GET",
        "/me",
      );
      expect(after.household.members.map((m) => m.id)).toEqual([after.me.id]);

      await aContext.close();
      await bContext.close();
    },
  );
});
