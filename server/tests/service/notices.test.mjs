// Notices and briefings the server writes, on SQLite and PostgreSQL: a partner's burst of
// entries as one notice for the other member only, switches that silence them, budget
// thresholds told once, and the weekly and monthly briefings: written once by servers and
// the operator's command together, in each reader's language, with figures this test
// recomputes from the entries, actions carried out, ratings, and a currency switch there and
// back. The servers run with their clock set (--now), as the days would pass.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import { promisify } from "node:util";
import { accountApi, engines, ownDatabase, serverBin, startServer } from "./harness.mjs";

const run = promisify(execFile);

const won = (n) => `${Math.abs(n).toLocaleString("en-US")}원`;
const percent = (part, whole) => `${Math.floor((part * 100) / whole)}%`;

/** A couple: `a` (Korean) made the household, `b` (English) joined it. */
async function couple(server, household = {}) {
  const a = await accountApi(server);
  await a.api("PATCH", "/me", { locale: "ko" });
  const h = await a.api("POST", "/household", {
    name: "우리집",
    timezone: "Asia/Seoul",
    ...household,
  });
  const b = await accountApi(server);
  await b.api("PATCH", "/me", { locale: "en" });
  await b.api("POST", "/household/join", { inviteCode: h.inviteCode });
  const categories = await a.api("GET", "/categories");
  const expense = categories.filter((c) => c.kind === "expense");
  return { a, b, h, food: expense[0], cafe: expense[1] };
}

/** The operator's command: writes the briefings of the latest ended week and month at `now`. */
const writeBriefings = (data, args, now) =>
  run(serverBin, ["--data", data, ...args, "--now", now, "--write-briefings", "all"]);

const notices = async (who, kind) =>
  (await who.api("GET", "/notifications?limit=100")).filter((n) => !kind || n.kind === kind);

const expense = (over) => ({
  kind: "expense",
  name: "지출",
  currency: "KRW",
  ownerId: null,
  ...over,
});

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`notices and briefings on ${engine.name}`, { skip }, () => {
    const folders = [];
    const running = [];
    // `data`: the folder of an earlier server, whose SQLite database this one opens too.
    const start = async (now, { args, interval = "3600", data: shared } = {}) => {
      const data = shared ?? mkdtempSync(join(tmpdir(), "bilvaro-notices-"));
      if (!shared) folders.push(data);
      const s = await startServer({
        data,
        args: [...(args ?? engine.args), "--now", now, "--notices-interval", interval],
      });
      running.push(s);
      return s;
    };
    // The briefings written late or on time by the command, then read through a server on the
    // same data by the account of `email`.
    const writeThenOpen = async (data, args, now, email) => {
      await writeBriefings(data, args, now);
      const server = await start(now, { args, data });
      return accountApi(server, { email, signIn: true });
    };
    after(async () => {
      for (const s of running) await s.stop();
      for (const f of folders) rmSync(f, { recursive: true, force: true });
    });

    test("a partner's burst of entries is one notice for the other member, silenced by the switch", async () => {
      const server = await start("2026-12-15T03:00:00Z");
      const { a, b, food } = await couple(server);
      const [joinNotice] = await notices(a, "join");
      assert.equal(joinNotice.target.screen, "settings");
      assert.match(joinNotice.title, /님이 가계부에 들어왔어요$/);
      assert.deepEqual(await notices(b, "join"), [], "the one who joined is not told");

      // Ten at once: each write meets the burst the others began.
      await Promise.all(
        Array.from({ length: 10 }, (_, i) =>
          b.api(
            "POST",
            "/entries",
            expense({ amount: 1000 + i, date: "2026-12-15", categoryId: food.id }),
          ),
        ),
      );
      const told = await notices(a, "partner");
      assert.equal(told.length, 1, JSON.stringify(told));
      assert.match(told[0].title, / 님이 내역 10건을 적었어요$/);
      assert.equal(told[0].target.screen, "ledger");
      assert.deepEqual(await notices(b, "partner"), [], "the writer is not told");

      // The reader's language, and a new burst once the last is read.
      await a.api("PATCH", "/me", { locale: "en" });
      await a.api("POST", "/notifications/read", { all: true });
      await b.api("POST", "/entries", expense({ amount: 500, date: "2026-12-15" }));
      const fresh = (await notices(a, "partner")).filter((n) => !n.read);
      assert.equal(fresh.length, 1);
      assert.match(fresh[0].title, / recorded an entry$/);

      await a.api("PATCH", "/me/notification-prefs", { partner: false });
      await a.api("POST", "/notifications/read", { all: true });
      await b.api("POST", "/entries", expense({ amount: 700, date: "2026-12-15" }));
      assert.deepEqual(
        (await notices(a, "partner")).filter((n) => !n.read),
        [],
        "no notice while the switch is off",
      );
      // A's own entries never tell A, and B's switch is on: B hears of them.
      await a.api("POST", "/entries", expense({ amount: 900, date: "2026-12-15" }));
      assert.equal((await notices(b, "partner")).length, 1);
    });

    test("budget thresholds are told once a month each, to members whose switch is on", async () => {
      const server = await start("2026-12-15T03:00:00Z");
      const { a, b, food } = await couple(server, { monthlyBudget: 100000 });
      await b.api("PATCH", "/me/notification-prefs", { budget: false });
      await a.api("PATCH", `/categories/${food.id}`, { budget: 30000 });
      const spend = (amount, over = {}) =>
        a.api("POST", "/entries", expense({ amount, date: "2026-12-14", ...over }));
      const titles = async () => (await notices(a, "budget")).map((n) => n.title).reverse();

      await spend(40000);
      assert.deepEqual(await titles(), []);
      await spend(15000); // 55 %
      assert.deepEqual(await titles(), ["이번 달 예산의 절반을 썼어요"]);
      await spend(5000); // 60 %
      await spend(25000, { categoryId: food.id }); // 85 %, food 25,000 of 30,000
      assert.deepEqual(await titles(), [
        "이번 달 예산의 절반을 썼어요",
        "이번 달 예산의 80%를 썼어요",
      ]);
      await spend(6000, { categoryId: food.id }); // food over its budget
      await spend(1000, { categoryId: food.id });
      // Last month's entries do not count for this month.
      await spend(90000, { date: "2026-11-30", categoryId: food.id });
      const told = await titles();
      assert.equal(told.length, 3, JSON.stringify(told));
      assert.equal(told[2], `${food.name} 예산을 넘었어요`);
      assert.ok((await notices(a, "budget")).every((n) => n.target.screen === "report"));
      assert.deepEqual(await notices(b, "budget"), [], "the switch is off for b");

      // Each threshold is reached exactly (it counts), or half and 80 % by one entry: then
      // only 80 % is told.
      const steps = [
        [
          [5000, 3000],
          ["Half of this month's budget is spent", "80% of this month's budget is spent"],
        ],
        [[4999, 3001], ["80% of this month's budget is spent"]],
        [[9000], ["80% of this month's budget is spent"]],
        [[4999], []],
      ];
      for (const [amounts, expected] of steps) {
        const other = await couple(server, { monthlyBudget: 10000 });
        for (const amount of amounts) {
          await other.a.api("POST", "/entries", expense({ amount, date: "2026-12-01" }));
        }
        const told = (await notices(other.b, "budget")).map((n) => n.title).reverse();
        assert.deepEqual(told, expected, JSON.stringify(amounts));
      }
    });

    test("the day's notices: a fixed cost going out today, unsorted expenses waiting", async () => {
      // Tuesday 15 December, 20:30 in Seoul; the job runs every second, on a database of its
      // own (the servers of the other tests hold the job's lease on theirs).
      const args = ownDatabase(engine.args, "daynotices");
      const server = await start("2026-12-15T11:30:00Z", { args, interval: "1" });
      const { a, b } = await couple(server);
      await b.api("PATCH", "/me/notification-prefs", { fixed: false });
      const cost = { amount: 50000, currency: "KRW", frequency: "monthly", ownerId: null };
      await a.api("POST", "/fixed", {
        ...cost,
        name: "관리비",
        day: 15,
        categoryId: null,
        autoRecord: false,
      });
      await a.api("POST", "/fixed", {
        ...cost,
        name: "보험",
        day: 16,
        categoryId: null,
        autoRecord: false,
      });
      await a.api(
        "POST",
        "/entries",
        expense({ amount: 3000, date: "2026-12-15", categoryId: null }),
      );
      await new Promise((r) => setTimeout(r, 3000)); // several runs of the job
      const fixed = await notices(a, "fixed");
      assert.deepEqual(
        fixed.map((n) => [n.title, n.sub, n.target.screen]),
        [["오늘은 관리비 나가는 날이에요", "잊지 말고 기록해 두세요", "fixed"]],
      );
      assert.deepEqual(await notices(b, "fixed"), [], "b's switch is off");
      assert.deepEqual(
        (await notices(b, "sort")).map((n) => [n.title, n.target.screen]),
        [["1 entry to sort", "sort"]],
      );
      assert.equal((await notices(a, "sort")).length, 1);
    });

    test("weekly and monthly briefings: once, in each language, with figures from the records", async () => {
      const args = ownDatabase(engine.args, "briefings");
      // Monday 2 November 2026, noon in Seoul: the household begins.
      let server = await start("2026-11-02T03:00:00Z", { args });
      const { a, b, food, cafe } = await couple(server, { monthlyBudget: 1000000 });
      await a.api("PATCH", "/household", { savingGoal: 500000 });
      await b.api("PATCH", "/me/notification-prefs", { briefing: false });
      const entries = [
        // History (November) and the week before (28 Nov to 4 Dec).
        expense({ amount: 100000, date: "2026-11-10", categoryId: food.id, ownerId: a.id }),
        expense({ amount: 80000, date: "2026-11-15", categoryId: food.id, ownerId: b.id }),
        expense({ amount: 50000, date: "2026-11-20", categoryId: food.id }),
        expense({ amount: 20000, date: "2026-11-12", categoryId: cafe.id, ownerId: b.id }),
        expense({ amount: 60000, date: "2026-11-28", categoryId: food.id, ownerId: a.id }),
        expense({ amount: 15000, date: "2026-12-01", categoryId: cafe.id, ownerId: b.id }),
        // The week of 5 to 11 December.
        expense({ amount: 90000, date: "2026-12-05", categoryId: food.id, ownerId: a.id }),
        expense({ amount: 45000, date: "2026-12-07", categoryId: food.id }),
        expense({ amount: 8000, date: "2026-12-08", categoryId: cafe.id, ownerId: b.id }),
        expense({ amount: 23000, date: "2026-12-09", categoryId: null, ownerId: b.id }),
        {
          kind: "saving",
          name: "적금",
          amount: 200000,
          currency: "KRW",
          ownerId: null,
          date: "2026-12-10",
        },
        {
          kind: "income",
          name: "월급",
          amount: 3000000,
          currency: "KRW",
          ownerId: a.id,
          date: "2026-12-10",
        },
        // Saturday 12 December: after the week, in no briefing.
        expense({ amount: 7000, date: "2026-12-12", categoryId: cafe.id }),
      ];
      for (const e of entries) await (e.ownerId === b.id ? b : a).api("POST", "/entries", e);
      await server.stop();

      // Saturday 12 December, 09:30 in Seoul: the operator's command twice at once and the
      // servers' own job (two servers on PostgreSQL) write each briefing once.
      const saturday = "2026-12-12T00:30:00Z";
      const command = () =>
        run(serverBin, [
          "--data",
          server.data,
          ...args,
          "--now",
          saturday,
          "--write-briefings",
          "all",
        ]);
      const servers = [start(saturday, { args, interval: "1", data: server.data })];
      if (engine.name === "PostgreSQL") servers.push(start(saturday, { args, interval: "1" }));
      const outputs = await Promise.all([command(), command()]);
      for (const o of outputs) assert.match(o.stdout, /^wrote \d+ briefings$/m);
      server = (await Promise.all(servers))[0];
      const ka = await accountApi(server, { email: a.email, signIn: true });
      const kb = await accountApi(server, { email: b.email, signIn: true });
      await new Promise((r) => setTimeout(r, 2500)); // a few runs of the job
      const listA = await ka.api("GET", "/briefings");
      const listB = await kb.api("GET", "/briefings");
      assert.deepEqual(
        listA.map((x) => [x.kind, x.label]),
        [
          ["week", "12월 5일 – 11일"],
          ["month", "2026년 11월"],
        ],
      );
      assert.deepEqual(
        listB.map((x) => [x.kind, x.label]),
        [
          ["week", "Dec 5 – 11"],
          ["month", "November 2026"],
        ],
      );
      assert.deepEqual((await notices(ka, "briefing")).map((n) => n.title).sort(), [
        "이번 달 브리핑이 왔어요",
        "이번 주 브리핑이 왔어요",
      ]);
      assert.deepEqual(await notices(kb, "briefing"), [], "b's briefing switch is off");

      // Every figure the weekly briefing states, recomputed from the entries.
      const within = (from, to) => entries.filter((e) => e.date >= from && e.date <= to);
      const spent = (list) =>
        list.filter((e) => e.kind === "expense").reduce((s, e) => s + e.amount, 0);
      const week = within("2026-12-05", "2026-12-11");
      const before = within("2026-11-28", "2026-12-04");
      const monthToDate = within("2026-12-01", "2026-12-11");
      const byCategory = (list, id) => spent(list.filter((e) => e.categoryId === id));
      const byOwner = (id) => spent(week.filter((e) => (e.ownerId ?? null) === id));
      const unsorted = week.filter((e) => e.kind === "expense" && !e.categoryId);
      const saved = week.filter((e) => e.kind === "saving").reduce((s, e) => s + e.amount, 0);
      const figures = new Set([
        won(spent(week)),
        won(spent(week) - spent(before)),
        won(1000000),
        percent(spent(monthToDate), 1000000),
        percent(11, 31),
        ...[food.id, cafe.id].flatMap((id) => [
          won(byCategory(week, id)),
          won(byCategory(week, id) - byCategory(before, id)),
        ]),
        won(byOwner(a.id)),
        won(byOwner(b.id)),
        won(byOwner(null)),
        `${unsorted.length}건`,
        `${unsorted.length}`,
        won(spent(unsorted)),
        won(saved),
        won(500000),
        percent(saved, 500000),
      ]);
      const [weekA] = listA;
      const [weekB] = listB;
      for (const briefing of [weekA, weekB]) {
        const strong = briefing.paragraphs.flatMap((p) =>
          p.parts.filter((r) => r.strong).map((r) => r.text),
        );
        assert.ok(strong.length >= 8, JSON.stringify(strong));
        for (const f of strong) assert.ok(figures.has(f), `${f} is not a figure of the records`);
      }
      const sentence = (b, i) => b.paragraphs[i].parts.map((r) => r.text).join("");
      assert.equal(
        sentence(weekA, 0),
        "지난 7일 동안 166,000원 썼어요. 그 전 주보다 91,000원 더 썼어요.",
      );
      assert.equal(
        sentence(weekB, 0),
        "You spent 166,000원 over the last seven days. That's 91,000원 more than the week before.",
      );
      assert.equal(
        sentence(weekA, 1),
        "이번 달 예산의 18%를 썼어요. 한 달은 35%가 지났어요. 여유 있게 쓰고 있어요.",
      );
      assert.deepEqual(weekA.paragraphs[0].evidence, {
        label: "내역 보기",
        target: { screen: "ledger" },
      });
      assert.ok(weekA.paragraphs.some((p) => p.evidence?.target.screen === "sort"));

      // The suggested food budget: November's food spending (the household began in November,
      // the only one of the three months before December it had), rounded up to a thousand won.
      const novemberFood = byCategory(within("2026-11-01", "2026-11-30"), food.id);
      const suggestion = Math.ceil(novemberFood / 1000) * 1000;
      const budgetAction = weekA.actions.find((x) => x.kind === "setCategoryBudget");
      assert.deepEqual(budgetAction.payload, { categoryId: food.id, amount: suggestion });
      assert.equal(budgetAction.primary, true);
      assert.equal(
        budgetAction.text,
        `${food.name} 예산을 지난달 기준으로 정해요: 한 달 ${won(suggestion)}`,
      );
      assert.deepEqual(
        weekA.actions.map((x) => x.kind),
        ["setCategoryBudget", "openSort", "openLedger"],
      );

      // Rating, and carrying out the budget action.
      await ka.api("POST", `/briefings/${weekA.id}/feedback`, { helpful: true });
      assert.equal((await ka.api("GET", "/briefings"))[0].helpful, true);
      await ka.api("POST", `/briefings/${weekA.id}/feedback`, { helpful: false });
      assert.equal((await ka.api("GET", "/briefings"))[0].helpful, false);
      await ka.api("PATCH", `/categories/${food.id}`, { budget: budgetAction.payload.amount });
      const done = await ka.api(
        "POST",
        `/briefings/${weekA.id}/actions/${encodeURIComponent(budgetAction.id)}/done`,
        {},
      );
      assert.equal(done.actions.find((x) => x.id === budgetAction.id).done, true);
      assert.equal(done.actions.find((x) => x.kind === "openSort").done, false);

      // A currency switch writes every amount again; switching back restores them exactly.
      const snapshot = {
        a: await ka.api("GET", "/briefings"),
        b: await kb.api("GET", "/briefings"),
      };
      await ka.api("PATCH", "/household", { currency: "USD" });
      const inUsd = await ka.api("GET", "/briefings");
      const usdAction = inUsd[0].actions.find((x) => x.kind === "setCategoryBudget");
      assert.notEqual(usdAction.payload.amount, suggestion);
      assert.match(usdAction.text, /\$[\d,]+\.\d\d$/);
      const usdStrong = inUsd[0].paragraphs[0].parts.filter((r) => r.strong).map((r) => r.text);
      assert.ok(
        usdStrong.every((t) => /^\$[\d,]+\.\d\d$/.test(t)),
        JSON.stringify(usdStrong),
      );
      await ka.api("PATCH", "/household", { currency: "JPY" });
      await ka.api("PATCH", "/household", { currency: "KRW" });
      assert.deepEqual(await ka.api("GET", "/briefings"), snapshot.a);
      assert.deepEqual(await kb.api("GET", "/briefings"), snapshot.b);
    });

    test("a briefing written late counts fixed costs from its writing day; a suggestion averages over the household's months", async () => {
      const args = ownDatabase(engine.args, "late");
      // 20 September: the household begins; it records in September and November, not October.
      let server = await start("2026-09-20T03:00:00Z", { args });
      const { a, food } = await couple(server, { monthlyBudget: 200000 });
      await a.api(
        "POST",
        "/entries",
        expense({ amount: 40000, date: "2026-09-25", categoryId: food.id }),
      );
      await a.api(
        "POST",
        "/entries",
        expense({ amount: 50000, date: "2026-11-10", categoryId: food.id }),
      );
      await a.api(
        "POST",
        "/entries",
        expense({ amount: 300000, date: "2026-12-08", categoryId: food.id }),
      );
      await server.stop();
      server = await start("2026-12-01T03:00:00Z", { args, data: server.data });
      const k = await accountApi(server, { email: a.email, signIn: true });
      // Due on the 13th (before the writing day), the 19th and the 20th (within seven days of it).
      for (const day of [13, 19, 20]) {
        await k.api("POST", "/fixed", {
          name: `고정${day}`,
          amount: 10000,
          currency: "KRW",
          frequency: "monthly",
          ownerId: null,
          day,
          categoryId: null,
          autoRecord: false,
        });
      }
      await server.stop();
      // Wednesday 16 December: the week of 5 to 11 December is written four days late.
      const ka = await writeThenOpen(server.data, args, "2026-12-16T03:00:00Z", a.email);
      const [weekly] = (await ka.api("GET", "/briefings")).filter((x) => x.kind === "week");
      const text = (p) => p.parts.map((r) => r.text).join("");
      const fixed = weekly.paragraphs.find((p) => p.evidence?.target.screen === "fixed");
      assert.equal(text(fixed), "앞으로 7일 안에 고정비 2건이 나가요.");
      assert.equal(
        weekly.actions.find((x) => x.kind === "openFixed").text,
        "앞으로 7일 안에 나갈 고정비 2건 확인하기",
      );
      // September to November: three months, October's none counted, (40,000 + 50,000) / 3.
      const suggestion = weekly.actions.find((x) => x.kind === "setCategoryBudget");
      assert.deepEqual(suggestion.payload, { categoryId: food.id, amount: 30000 });
      assert.equal(
        suggestion.text,
        `${food.name} 예산을 최근 석 달 기준으로 정해요: 한 달 30,000원`,
      );
    });

    test("notices and briefings read in the member's current language, default categories too", async () => {
      const args = ownDatabase(engine.args, "language");
      // Monday 30 November: the household begins, with a category of its own.
      let server = await start("2026-11-30T03:00:00Z", { args });
      const { a, b, food } = await couple(server, { monthlyBudget: 60000 });
      const date = await a.api("POST", "/categories", {
        name: "데이트",
        kind: "expense",
        icon: "heart",
      });
      await a.api("PATCH", `/categories/${food.id}`, { budget: 10000 });
      await a.api("PATCH", `/categories/${date.id}`, { budget: 10000 });
      await a.api(
        "POST",
        "/entries",
        expense({ amount: 9000, date: "2026-11-30", categoryId: food.id }),
      );
      await server.stop();
      // Wednesday 9 December: b's entries tell a, in Korean, of them and of the budgets.
      server = await start("2026-12-09T03:00:00Z", { args, data: server.data });
      const kb = await accountApi(server, { email: b.email, signIn: true });
      await kb.api(
        "POST",
        "/entries",
        expense({ amount: 20000, date: "2026-12-07", categoryId: food.id }),
      );
      await kb.api(
        "POST",
        "/entries",
        expense({ amount: 15000, date: "2026-12-08", categoryId: date.id }),
      );
      await server.stop();
      const ka = await writeThenOpen(server.data, args, "2026-12-12T00:30:00Z", a.email);
      const read = async () => ({
        notices: (await notices(ka)).map((n) => [n.kind, n.title, n.sub]),
        briefings: await ka.api("GET", "/briefings"),
      });
      const korean = await read();
      const name = (await ka.api("GET", "/me")).household.members.find((m) => m.id === b.id).name;

      await ka.api("PATCH", "/me", { locale: "en" });
      const english = await read();
      assert.deepEqual(
        english.notices.sort(),
        [
          ["briefing", "Your weekly briefing is ready", "Dec 5 – 11"],
          ["budget", "Food is over budget", "This month's Food spending is above its budget"],
          ["budget", "Half of this month's budget is spent", "22 days left this month"],
          ["budget", "데이트 is over budget", "This month's 데이트 spending is above its budget"],
          ["join", `${name} joined your household`, "You now keep it together"],
          ["partner", `${name} recorded 2 entries`, "Take a look in the ledger"],
        ].sort(),
      );
      assert.equal(english.briefings.length, 1);
      const [week] = english.briefings;
      assert.equal(week.label, "Dec 5 – 11");
      assert.deepEqual(
        week.paragraphs.map((p) => p.parts.map((r) => r.text).join("")),
        [
          "You spent 35,000원 over the last seven days.",
          "This month, 58% of the budget is spent with 35% of the month gone. That's ahead of " +
            "pace; the rest of the month calls for care.",
          "데이트 took 15,000원. Food went 10,000원 over its budget this month.",
          "35,000원 went on shared costs.",
        ],
      );
      assert.deepEqual(
        week.actions.map((x) => [x.text, x.cta]),
        [
          ["Set Food's budget from last month: 9,000원 a month", "Set budget"],
          ["See the last seven days' entries", "View"],
        ],
      );
      assert.equal(week.id, korean.briefings[0].id);

      // A currency switch writes the amounts of both languages again.
      await ka.api("PATCH", "/household", { currency: "USD" });
      const strong = (x) => x.paragraphs.flatMap((p) => p.parts.filter((r) => r.strong));
      const inUsd = await ka.api("GET", "/briefings");
      assert.match(
        inUsd[0].actions[0].text,
        /^Set Food's budget from last month: \$[\d,]+\.\d\d a month$/,
      );
      await ka.api("PATCH", "/me", { locale: "ko" });
      const koUsd = await ka.api("GET", "/briefings");
      assert.match(
        koUsd[0].actions[0].text,
        /^식비 예산을 지난달 기준으로 정해요: 한 달 \$[\d,]+\.\d\d$/,
      );
      for (const x of [...inUsd, ...koUsd]) {
        for (const r of strong(x).filter((r) => /\d원$|^\$/.test(r.text))) {
          assert.match(r.text, /^\$[\d,]+\.\d\d$/);
        }
      }
      await ka.api("PATCH", "/household", { currency: "KRW" });

      // Back in Korean: everything as it was first read.
      assert.deepEqual(await read(), korean);
      assert.ok(
        korean.notices.some(([, title]) => title === "식비 예산을 넘었어요"),
        JSON.stringify(korean.notices),
      );
    });

    test("a new household's first weekly briefing covers its first full week", async () => {
      const args = ownDatabase(engine.args, "firstweek");
      // Tuesday 8 December: the household begins in the middle of a week.
      const server = await start("2026-12-08T03:00:00Z", { args });
      const { a } = await couple(server);
      await a.api("POST", "/entries", expense({ amount: 5000, date: "2026-12-09" }));
      await a.api("POST", "/entries", expense({ amount: 6000, date: "2026-12-14" }));
      await server.stop();
      const write = (now) => writeBriefings(server.data, args, now);
      assert.match((await write("2026-12-12T00:30:00Z")).stdout, /^wrote 0 briefings$/m);
      assert.match((await write("2026-12-19T00:30:00Z")).stdout, /^wrote 2 briefings$/m);
      const again = await start("2026-12-19T00:30:00Z", { args, data: server.data });
      const ka = await accountApi(again, { email: a.email, signIn: true });
      const [only] = await ka.api("GET", "/briefings");
      assert.equal(only.label, "12월 12일 – 18일");
      assert.equal(
        only.paragraphs[0].parts.map((r) => r.text).join(""),
        // The week before is not compared: the household did not exist through all of it.
        "지난 7일 동안 6,000원 썼어요.",
      );
    });
  });
}
