// The household data service under /api/v2 as a couple uses it, against the real server on
// SQLite and on PostgreSQL: households and joining, entries and their lists, categories,
// fixed costs with automatic recording, currencies, isolation between households, and
// refusal of bad input.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  bearerApi,
  call,
  engines,
  jsonHeaders,
  ownDatabase,
  serverBin,
  startServer,
  uniqueEmail,
} from "./harness.mjs";

/** Signs up a new account; returns { id, token, api(method, path, body) }. */
async function account(server) {
  const r = await call(server, "/auth/v1/signup", {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ email: uniqueEmail("data"), password: "secret-pass-1" }),
  });
  assert.equal(r.status, 200, r.text);
  const token = r.json.access_token;
  const api = bearerApi(server, token);
  return { id: r.json.user.id, token, api };
}

function ok(res) {
  assert.ok(res.json, `not JSON: ${res.status} ${res.text}`);
  assert.equal(res.json.success, true, `${res.status} ${res.text}`);
  return res.json.data;
}

function refused(res, status, code) {
  assert.equal(res.status, status, res.text);
  assert.equal(res.json.success, false);
  assert.equal(res.json.error.code, code, res.text);
}

async function household(server, body = { name: "우리집", monthlyBudget: 2000000 }) {
  const a = await account(server);
  const h = ok(await a.api("POST", "/household", body));
  return { a, h };
}

const entry = (over = {}) => ({
  kind: "expense",
  name: "점심",
  amount: 12000,
  currency: "KRW",
  ownerId: null,
  date: "2026-11-03",
  ...over,
});

/** Runs statements on the server's database with the engine's own client. */
function sql(engine, server, statements) {
  const at = (engine.args ?? []).indexOf("--database");
  const script = `${statements.join(";\n")};\n`;
  if (at >= 0) {
    execFileSync("psql", [engine.args[at + 1], "-q", "-v", "ON_ERROR_STOP=1"], { input: script });
  } else {
    execFileSync("sqlite3", [join(server.data, "bilvaro.db")], { input: script });
  }
}

/** Every page of a list, following meta.nextCursor. */
async function walk(api, path) {
  const items = [];
  let cursor = null;
  for (let pages = 0; pages < 1000; pages++) {
    const sep = path.includes("?") ? "&" : "?";
    const res = await api(
      "GET",
      cursor ? `${path}${sep}cursor=${encodeURIComponent(cursor)}` : path,
    );
    items.push(...ok(res));
    cursor = res.json.meta?.nextCursor;
    if (!cursor) return items;
  }
  throw new Error("cursor walk did not end");
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`household data on ${engine.name}`, { skip }, () => {
    let server;
    before(async () => {
      server = await startServer({ args: [...engine.args] });
    });
    after(async () => {
      await server?.stop();
      server?.cleanup();
    });
    // Another server on the same database, with the same key and token issuer: a token from
    // one is good on the other.
    const secondServer = () =>
      startServer({
        data: server.data,
        args: [...engine.args, "--jwt-issuer", `${server.url}/auth/v1`],
      });

    test("a couple shares one household; joining refuses what it must", async () => {
      const { a, h } = await household(server);
      // Capital letters and digits without the confusable O, 0, I and 1.
      assert.match(h.inviteCode, /^[A-HJ-NP-Z2-9]{8}$/);
      assert.equal(h.currency, "KRW");
      assert.equal(h.monthlyBudget, 2000000);
      const cats = ok(await a.api("GET", "/categories"));
      assert.equal(cats.length, 25);
      const byKind = (k) => cats.filter((c) => c.kind === k).map((c) => c.name);
      assert.deepEqual(byKind("income"), [
        "급여",
        "용돈",
        "이자/투자수익",
        "상여금",
        "환급/지원금",
      ]);
      assert.deepEqual(byKind("saving"), ["예적금", "투자", "비상금", "목돈 모으기", "연금"]);
      assert.equal(byKind("expense").length, 15);
      assert.deepEqual(
        cats.filter((c) => c.kind === "expense").map((c) => c.order),
        [...Array(15).keys()],
      );

      const b = await account(server);
      refused(
        await b.api("POST", "/household/join", { inviteCode: "ZZZZZZZZ" }),
        400,
        "INVALID_INVITE_CODE",
      );
      refused(
        await b.api("POST", "/household/join", { inviteCode: "nope" }),
        400,
        "INVALID_INVITE_CODE",
      );
      const joined = ok(
        await b.api("POST", "/household/join", { inviteCode: ` ${h.inviteCode.toLowerCase()} ` }),
      );
      assert.equal(joined.id, h.id);
      assert.deepEqual(
        joined.members.map((m) => m.id),
        [a.id, b.id],
      );
      refused(
        await b.api("POST", "/household/join", { inviteCode: h.inviteCode }),
        409,
        "ALREADY_IN_HOUSEHOLD",
      );
      refused(await a.api("POST", "/household", { name: "둘째" }), 409, "ALREADY_IN_HOUSEHOLD");
      const c = await account(server);
      refused(
        await c.api("POST", "/household/join", { inviteCode: h.inviteCode }),
        409,
        "HOUSEHOLD_FULL",
      );
      refused(await c.api("GET", "/entries?month=2026-11"), 409, "NO_HOUSEHOLD");

      // Entries by both; each side sees the owner as recorded.
      const mine = ok(
        await a.api("POST", "/entries", entry({ name: "커피", amount: 4500, ownerId: a.id })),
      );
      const theirs = ok(
        await b.api("POST", "/entries", entry({ name: "택시", amount: 13500, ownerId: b.id })),
      );
      assert.equal(theirs.recordedById, b.id);
      assert.match(mine.time, /^\d\d:\d\d$/);
      const fromB = ok(await b.api("GET", "/entries?month=2026-11"));
      assert.deepEqual(
        fromB.map((e) => [e.name, e.ownerId, e.recordedById]),
        [
          ["택시", b.id, b.id],
          ["커피", a.id, a.id],
        ],
      );
      const meB = ok(await b.api("GET", "/me"));
      assert.equal(meB.me.id, b.id);
      assert.equal(meB.household.members.length, 2);
      // An owner from outside the household is refused.
      refused(await a.api("POST", "/entries", entry({ ownerId: c.id })), 400, "VALIDATION_FAILED");

      // The same clientId twice is one entry with the same answer.
      const once = entry({ name: "빵", clientId: "client-1" });
      const first = ok(await a.api("POST", "/entries", once));
      const again = ok(await b.api("POST", "/entries", once));
      assert.deepEqual(again, first);
      const month = ok(await a.api("GET", "/entries?month=2026-11"));
      assert.equal(month.filter((e) => e.name === "빵").length, 1);
      assert.equal(ok(await a.api("GET", "/months/2026-11")).spent, 4500 + 13500 + 12000);

      // Soft delete, then restore by id.
      ok(await a.api("DELETE", "/entries", { ids: [first.id] }));
      assert.equal(ok(await a.api("GET", "/months/2026-11")).spent, 4500 + 13500);
      ok(await a.api("POST", "/entries/restore", { ids: [first.id] }));
      assert.equal(ok(await a.api("GET", "/entries?month=2026-11")).length, 3);

      // Budgets: a positive amount, or 0 or null for none.
      const budgets = async (body) => {
        const { monthlyBudget, savingGoal, name } = ok(await a.api("PATCH", "/household", body));
        return { monthlyBudget, savingGoal, name };
      };
      assert.deepEqual(await budgets({ savingGoal: 600000, name: " 새 이름 " }), {
        monthlyBudget: 2000000,
        savingGoal: 600000,
        name: "새 이름",
      });
      assert.deepEqual(await budgets({ monthlyBudget: 0, savingGoal: null }), {
        monthlyBudget: 0,
        savingGoal: null,
        name: "새 이름",
      });
      const food = ok(await a.api("GET", "/categories"))[0];
      assert.equal(
        ok(await a.api("PATCH", `/categories/${food.id}`, { budget: 400000 })).budget,
        400000,
      );
      // A category budget of 0 is a budget of nothing, unlike the household's budget and goal.
      assert.equal(ok(await a.api("PATCH", `/categories/${food.id}`, { budget: 0 })).budget, 0);
      assert.equal(
        ok(await a.api("PATCH", `/categories/${food.id}`, { budget: null })).budget,
        null,
      );

      // Preferences and the account's own settings.
      assert.deepEqual(ok(await a.api("PATCH", "/me/notification-prefs", { budget: false })), {
        partner: true,
        fixed: true,
        budget: false,
        briefing: true,
      });
      const patched = ok(await a.api("PATCH", "/me", { locale: "en", timezone: "Asia/Singapore" }));
      assert.equal(patched.me.locale, "en");
      assert.equal(patched.me.timezone, "Asia/Singapore");
      refused(await a.api("PATCH", "/me", { timezone: "Mars/Olympus" }), 400, "VALIDATION_FAILED");

      // The server told a of the partner joining and of the partner's entries; no briefing
      // is due yet.
      assert.deepEqual(
        ok(await a.api("GET", "/notifications?limit=30")).map((n) => n.kind),
        ["partner", "join"],
      );
      assert.deepEqual(ok(await a.api("GET", "/briefings")), []);
      ok(await a.api("POST", "/notifications/read", { all: true }));
      refused(
        await a.api("POST", `/briefings/${first.id}/feedback`, { helpful: true }),
        404,
        "NOT_FOUND",
      );

      // Leaving: the partner keeps the household, the leaver's own entries go, tokens die.
      ok(await b.api("DELETE", "/me"));
      assert.equal((await b.api("GET", "/me")).status, 401);
      const after = ok(await a.api("GET", "/me"));
      assert.deepEqual(
        after.household.members.map((m) => m.id),
        [a.id],
      );
      assert.deepEqual(
        ok(await a.api("GET", "/entries?month=2026-11"))
          .map((e) => e.name)
          .sort(),
        ["빵", "커피"],
      );
      // The last member leaving takes the household along: its code joins nothing any more.
      ok(await a.api("DELETE", "/me"));
      refused(
        await c.api("POST", "/household/join", { inviteCode: h.inviteCode }),
        400,
        "INVALID_INVITE_CODE",
      );
    });

    test("another household can neither read nor change this one's data", async () => {
      const { a } = await household(server);
      const { a: other } = await household(server, { name: "남의 집" });
      const e = ok(await a.api("POST", "/entries", entry({ name: "비밀 가게", memo: "비밀" })));
      const cat = ok(await a.api("POST", "/categories", { name: "비밀 카테고리" }));
      const fixed = ok(
        await a.api("POST", "/fixed", {
          name: "월세",
          amount: 500000,
          currency: "KRW",
          frequency: "monthly",
          day: 25,
          ownerId: null,
          categoryId: null,
          autoRecord: false,
        }),
      );
      const attempts = [
        ["PATCH", `/entries/${e.id}`, { name: "hacked" }],
        ["PATCH", "/entries", { ids: [e.id], patch: { categoryId: null } }],
        ["DELETE", "/entries", { ids: [e.id] }],
        ["POST", "/entries/restore", { ids: [e.id] }],
        ["PATCH", `/categories/${cat.id}`, { name: "hacked" }],
        ["DELETE", `/categories/${cat.id}`],
        ["POST", `/categories/${cat.id}/merge`, { intoId: randomUUID() }],
        ["PUT", "/categories/order", { ids: [cat.id] }],
        ["PATCH", `/fixed/${fixed.id}`, { name: "hacked" }],
        ["DELETE", `/fixed/${fixed.id}`],
      ];
      for (const [method, path, body] of attempts) {
        refused(await other.api(method, path, body), 404, "NOT_FOUND");
      }
      // Naming this household's category from outside is a validation failure, not a link.
      refused(
        await other.api("POST", "/entries", entry({ categoryId: cat.id })),
        400,
        "VALIDATION_FAILED",
      );
      assert.deepEqual(ok(await other.api("GET", "/entries?q=비밀")), []);
      assert.deepEqual(ok(await other.api("GET", "/entries?month=2026-11")), []);
      // A cursor taken from this household walks only the other's own (empty) data.
      for (let i = 0; i < 3; i++)
        ok(await a.api("POST", "/entries", entry({ date: `2026-11-0${i + 4}` })));
      const page = await a.api("GET", "/entries?limit=2");
      const cursor = page.json.meta.nextCursor;
      assert.ok(cursor);
      assert.deepEqual(
        ok(await other.api("GET", `/entries?limit=2&cursor=${encodeURIComponent(cursor)}`)),
        [],
      );
      // Nothing changed.
      const still = ok(await a.api("GET", "/entries?q=비밀"));
      assert.equal(still.length, 1);
      assert.equal(still[0].name, "비밀 가게");
      assert.equal(ok(await a.api("GET", "/fixed"))[0].name, "월세");
    });

    test("cursor walks return every entry once, newest date first", async () => {
      const { a } = await household(server);
      const b = await account(server);
      const code = ok(await a.api("GET", "/me")).household.inviteCode;
      ok(await b.api("POST", "/household/join", { inviteCode: code }));
      const made = [];
      for (let i = 0; i < 300; i++) {
        const day = String((i % 28) + 1).padStart(2, "0");
        const month = i % 3 === 0 ? "10" : "11";
        const who = i % 2 ? a : b;
        const e = ok(
          await who.api(
            "POST",
            "/entries",
            entry({ name: `가게 ${i}`, amount: 1000 + i, date: `2026-${month}-${day}` }),
          ),
        );
        made.push(e);
      }
      const all = await walk(a.api, "/entries?limit=37");
      assert.equal(all.length, 300);
      assert.equal(new Set(all.map((e) => e.id)).size, 300);
      for (let i = 1; i < all.length; i++)
        assert.ok(all[i - 1].date >= all[i].date, "newest date first");
      // Within one date, the later-created entry comes first.
      const order = new Map(made.map((e, i) => [e.id, i]));
      for (let i = 1; i < all.length; i++) {
        if (all[i - 1].date === all[i].date)
          assert.ok(order.get(all[i - 1].id) > order.get(all[i].id));
      }
      const nov = await walk(a.api, "/entries?month=2026-11");
      assert.equal(nov.length, 200);
      const search = await walk(b.api, `/entries?q=${encodeURIComponent("가게 29")}`);
      assert.deepEqual(search.map((e) => e.name).sort(), [
        "가게 29",
        "가게 290",
        "가게 291",
        "가게 292",
        "가게 293",
        "가게 294",
        "가게 295",
        "가게 296",
        "가게 297",
        "가게 298",
        "가게 299",
      ]);
      const unsorted = await walk(a.api, "/entries?unsorted=true&limit=1000");
      assert.equal(unsorted.length, 300);
    });

    test("switching the household currency there and back restores every amount", async () => {
      const { a } = await household(server, { name: "환율", monthlyBudget: 1500000 });
      ok(await a.api("PATCH", "/household", { savingGoal: 300000 }));
      const written = [
        entry({ name: "원화", amount: 12345, currency: "KRW", date: "2026-05-02" }),
        entry({ name: "달러", amount: 12.34, currency: "USD", date: "2025-02-10" }),
        entry({ name: "싱가포르", amount: 7.05, currency: "SGD", date: "2026-11-20" }),
        entry({ name: "엔", amount: 980, currency: "JPY", date: "2024-08-01", kind: "income" }),
      ];
      for (const e of written) ok(await a.api("POST", "/entries", e));
      const cats = ok(await a.api("GET", "/categories"));
      ok(await a.api("PATCH", `/categories/${cats[0].id}`, { budget: 400000 }));
      ok(
        await a.api("POST", "/fixed", {
          name: "구독",
          amount: 9.99,
          currency: "USD",
          frequency: "monthly",
          day: 3,
          ownerId: null,
          categoryId: null,
          autoRecord: false,
        }),
      );
      const snapshot = async () => ({
        entries: (await walk(a.api, "/entries")).map((e) => [e.name, e.amount, e.original]).sort(),
        fixed: ok(await a.api("GET", "/fixed")).map((f) => [f.amount, f.original]),
        budget: ok(await a.api("GET", "/categories"))[0].budget,
        household: (({ monthlyBudget, savingGoal, currency }) => ({
          monthlyBudget,
          savingGoal,
          currency,
        }))(ok(await a.api("GET", "/me")).household),
        spent: ok(await a.api("GET", "/months/2025-02")).spent,
      });
      const before = await snapshot();
      const typed = Object.fromEntries(
        before.entries.map(([n, amount, original]) => [n, original ?? amount]),
      );
      assert.deepEqual(typed.달러, { amount: 12.34, currency: "USD" });
      assert.equal(typed.원화, 12345);
      for (const currency of ["USD", "JPY", "SGD"]) {
        const h = ok(await a.api("PATCH", "/household", { currency }));
        assert.equal(h.currency, currency);
        const now = await snapshot();
        const dollar = now.entries.find(([n]) => n === "달러");
        if (currency === "USD") {
          assert.deepEqual(dollar.slice(1), [12.34, null]);
          assert.equal(now.fixed[0][0], 9.99);
        } else {
          assert.deepEqual(dollar[2], { amount: 12.34, currency: "USD" });
        }
        const won = now.entries.find(([n]) => n === "원화");
        assert.deepEqual(won[2], { amount: 12345, currency: "KRW" });
      }
      ok(await a.api("PATCH", "/household", { currency: "KRW" }));
      assert.deepEqual(await snapshot(), before);
    });

    test("categories: unique names, merge, delete, order", async () => {
      const { a } = await household(server);
      const cats = ok(await a.api("GET", "/categories"));
      refused(await a.api("POST", "/categories", { name: "식비" }), 409, "DUPLICATE_NAME");
      refused(
        await a.api("PATCH", `/categories/${cats[1].id}`, { name: " 식비 " }),
        409,
        "DUPLICATE_NAME",
      );
      const mine = ok(await a.api("POST", "/categories", { name: "간식비", icon: "icecream" }));
      assert.deepEqual(
        [mine.kind, mine.icon, mine.order, mine.budget],
        ["expense", "icecream", 15, null],
      );
      refused(
        await a.api("POST", "/categories", { name: "x", icon: "toString" }),
        400,
        "VALIDATION_FAILED",
      );
      const e1 = ok(
        await a.api("POST", "/entries", entry({ name: "스타벅스 역삼", categoryId: mine.id })),
      );
      const fixed = ok(
        await a.api("POST", "/fixed", {
          name: "간식 정기",
          amount: 10000,
          frequency: "monthly",
          day: 1,
          categoryId: mine.id,
          ownerId: null,
          autoRecord: false,
        }),
      );
      ok(await a.api("POST", `/categories/${mine.id}/merge`, { intoId: cats[0].id }));
      assert.equal(
        ok(await a.api("GET", "/entries?month=2026-11")).find((e) => e.id === e1.id).categoryId,
        cats[0].id,
      );
      assert.equal(
        ok(await a.api("GET", "/fixed")).find((f) => f.id === fixed.id).categoryId,
        cats[0].id,
      );
      assert.equal(ok(await a.api("GET", "/categories")).length, 25);

      ok(await a.api("DELETE", `/categories/${cats[0].id}`));
      const unsorted = ok(await a.api("GET", "/entries?unsorted=true&limit=1000"));
      assert.deepEqual(
        unsorted.map((e) => e.id),
        [e1.id],
      );
      // Everyday knowledge: a cafe name suggests the cafe category.
      assert.deepEqual(unsorted[0].suggestedCategoryIds, [cats[1].id]);
      // The household's own history ranks first: after sorting one such entry by hand, a
      // new one of the same name suggests that category before the cafe.
      const e2 = ok(await a.api("POST", "/entries", entry({ name: "스타벅스 역삼" })));
      ok(await a.api("PATCH", "/entries", { ids: [e1.id], patch: { categoryId: cats[4].id } }));
      const again = ok(await a.api("GET", "/entries?unsorted=true&limit=1000"));
      assert.deepEqual(
        again.map((e) => e.id),
        [e2.id],
      );
      assert.deepEqual(again[0].suggestedCategoryIds, [cats[4].id, cats[1].id]);

      const expense = ok(await a.api("GET", "/categories")).filter((c) => c.kind === "expense");
      const reversed = expense.map((c) => c.id).reverse();
      const answer = ok(await a.api("PUT", "/categories/order", { ids: reversed }));
      assert.equal(answer.length, 24);
      assert.deepEqual(
        answer.filter((c) => c.kind === "expense").map((c) => c.id),
        reversed,
      );
    });

    test("an entry is changed field by field; its amount follows its currency and date", async () => {
      const { a } = await household(server);
      const e = ok(
        await a.api(
          "POST",
          "/entries",
          entry({ name: "Dinner", amount: 20, currency: "USD", date: "2026-03-31" }),
        ),
      );
      assert.equal(e.amount, 28800); // 20 dollars at 1440 won
      // The rate that holds on the new date applies (1430 from April).
      const moved = ok(
        await a.api("PATCH", `/entries/${e.id}`, { date: "2026-04-01", memo: "생일" }),
      );
      assert.deepEqual(
        [moved.amount, moved.memo, moved.original],
        [28600, "생일", { amount: 20, currency: "USD" }],
      );
      const won = ok(
        await a.api("PATCH", `/entries/${e.id}`, { amount: 30000, currency: "KRW", name: "저녁" }),
      );
      assert.deepEqual(
        [won.amount, won.original, won.name, won.date],
        [30000, null, "저녁", "2026-04-01"],
      );
      refused(
        await a.api("PATCH", `/entries/${e.id}`, { currency: "USD" }),
        400,
        "VALIDATION_FAILED",
      );
      refused(await a.api("PATCH", `/entries/${randomUUID()}`, { name: "x" }), 404, "NOT_FOUND");
      refused(await a.api("PATCH", "/entries/not-an-id", { name: "x" }), 404, "NOT_FOUND");
      // Search ignores case in Latin letters and matches memos too.
      ok(await a.api("PATCH", `/entries/${e.id}`, { memo: "with Friends at STARBUCKS" }));
      assert.deepEqual(
        ok(await a.api("GET", `/entries?q=${encodeURIComponent("starbucks")}`)).map((x) => x.id),
        [e.id],
      );
      assert.deepEqual(ok(await a.api("GET", `/entries?q=${encodeURIComponent("100%")}`)), []);
      // Text comes back as written, quotes, backslashes and line breaks included.
      const odd = { name: '따옴표 "q" \\ 끝 🎉', memo: "줄\n바꿈\t탭" };
      const patchedText = ok(await a.api("PATCH", `/entries/${e.id}`, odd));
      assert.deepEqual([patchedText.name, patchedText.memo], [odd.name, odd.memo]);
      const listed = ok(await a.api("GET", "/entries?month=2026-04"));
      assert.deepEqual([listed[0].name, listed[0].memo], [odd.name, odd.memo]);
      ok(await a.api("DELETE", "/entries", { ids: [e.id] }));
      refused(await a.api("PATCH", `/entries/${e.id}`, { name: "x" }), 404, "NOT_FOUND");
    });

    test("two servers on one database never serve a stale list", async () => {
      const second = await secondServer();
      try {
        const { a } = await household(server);
        const on = (srv) => async (method, path, body) => {
          const res = await call(srv, `/api/v2${path}`, {
            method,
            headers: { authorization: `Bearer ${a.token}`, ...(body ? jsonHeaders : {}) },
            body: body ? JSON.stringify(body) : undefined,
          });
          return ok(res);
        };
        const one = on(server);
        const two = on(second);
        const names = async () =>
          (await one("GET", "/entries?month=2026-11")).map((e) => [e.name, e.amount]);
        assert.deepEqual(await names(), []);
        const e = await two("POST", "/entries", entry({ name: "첫째" }));
        assert.deepEqual(await names(), [["첫째", 12000]]);
        await two("PATCH", `/entries/${e.id}`, { amount: 15000 });
        assert.deepEqual(await names(), [["첫째", 15000]]);
        await two("DELETE", "/entries", { ids: [e.id] });
        assert.deepEqual(await names(), []);
        await two("POST", "/entries/restore", { ids: [e.id] });
        assert.deepEqual(await names(), [["첫째", 15000]]);
        await two("PATCH", "/household", { currency: "USD" });
        assert.deepEqual(await names(), [["첫째", 10.64]]);
        await two("PATCH", "/household", { currency: "KRW" });
        const [food] = await one("GET", "/categories");
        await two("PATCH", "/entries", { ids: [e.id], patch: { categoryId: food.id } });
        assert.equal((await one("GET", "/entries?month=2026-11"))[0].categoryId, food.id);
        await two("DELETE", `/categories/${food.id}`);
        assert.equal((await one("GET", "/entries?month=2026-11"))[0].categoryId, null);
      } finally {
        await second.stop();
      }
    });

    test("a remembered list is served only while its session lasts, also signed out elsewhere", async () => {
      const second = await secondServer();
      try {
        const { a } = await household(server);
        ok(await a.api("POST", "/entries", entry({ name: "기억" })));
        const built = await a.api("GET", "/entries?month=2026-11");
        const remembered = await a.api("GET", "/entries?month=2026-11");
        assert.equal(remembered.status, 200);
        assert.equal(remembered.text, built.text);
        assert.equal(remembered.headers.get("cache-control"), "no-store");
        assert.equal(remembered.headers.get("x-content-type-options"), "nosniff");
        const head = await call(server, "/api/v2/entries?month=2026-11", {
          method: "HEAD",
          headers: { authorization: `Bearer ${a.token}` },
        });
        assert.equal(head.status, 200);
        assert.equal(head.text, "");
        assert.equal(Number(head.headers.get("content-length")), Buffer.byteLength(built.text));
        // Signed out on the other server: the token still verifies, its session is over.
        const out = await call(second, "/auth/v1/logout?scope=local", {
          method: "POST",
          headers: { authorization: `Bearer ${a.token}` },
        });
        assert.equal(out.status, 204, out.text);
        refused(await a.api("GET", "/entries?month=2026-11"), 401, "UNAUTHORIZED");
      } finally {
        await second.stop();
      }
    });

    test("stored notices and briefings are read, marked read, rated and done", async () => {
      const { a, h } = await household(server);
      const partner = await account(server);
      ok(await partner.api("POST", "/household/join", { inviteCode: h.inviteCode }));
      const { a: stranger } = await household(server, { name: "남" });
      // Stored at known times the way the server's writer stores them, in place of the
      // notices joining wrote.
      const [n1, n2, n3, b1] = [randomUUID(), randomUUID(), randomUUID(), randomUUID()];
      const paragraphs = JSON.stringify([
        {
          parts: [{ text: "카페에 " }, { text: "42,000원", strong: true }],
          evidence: { label: "내역", target: { screen: "ledger" } },
        },
      ]);
      sql(engine, server, [
        `DELETE FROM notifications WHERE household_id = '${h.id}'`,
        `INSERT INTO notifications (id, household_id, user_id, kind, title, sub, target_screen, created_at) VALUES ('${n1}', '${h.id}', '${a.id}', 'partner', '첫 알림', NULL, 'ledger', 1000)`,
        `INSERT INTO notifications (id, household_id, user_id, kind, title, sub, target_screen, created_at) VALUES ('${n2}', '${h.id}', '${a.id}', 'budget', '둘째 알림', '80%', NULL, 2000)`,
        `INSERT INTO notifications (id, household_id, user_id, kind, title, sub, target_screen, created_at) VALUES ('${n3}', '${h.id}', '${partner.id}', 'join', '파트너 것', NULL, NULL, 3000)`,
        `INSERT INTO briefings (id, household_id, user_id, kind, label, written_at, paragraphs) VALUES ('${b1}', '${h.id}', NULL, 'week', '11월 둘째 주', 5000000, '${paragraphs}')`,
        `INSERT INTO briefing_actions (briefing_id, household_id, id, position, icon, text, cta, is_primary, kind, payload) VALUES ('${b1}', '${h.id}', 'cafe budget', 0, 'cafe', '카페 예산', '정하기', 1, 'setCategoryBudget', '{"categoryId":"x","amount":150000}')`,
        `INSERT INTO briefing_actions (briefing_id, household_id, id, position, icon, text, cta, is_primary, kind, payload) VALUES ('${b1}', '${h.id}', 'fixed', 1, 'repeat', '고정비 보기', '보기', 0, 'openFixed', NULL)`,
      ]);
      const notes = ok(await a.api("GET", "/notifications?limit=30"));
      assert.deepEqual(
        notes.map((n) => [n.id, n.kind, n.title, n.sub, n.read, n.target]),
        [
          [n2, "budget", "둘째 알림", "80%", false, null],
          [n1, "partner", "첫 알림", null, false, { screen: "ledger" }],
        ],
      );
      const page = await a.api("GET", "/notifications?limit=1");
      assert.deepEqual(
        ok(page).map((n) => n.id),
        [n2],
      );
      const rest = ok(
        await a.api(
          "GET",
          `/notifications?limit=1&cursor=${encodeURIComponent(page.json.meta.nextCursor)}`,
        ),
      );
      assert.deepEqual(
        rest.map((n) => n.id),
        [n1],
      );
      // Another account's notice is not the caller's to read.
      refused(await a.api("POST", "/notifications/read", { ids: [n3] }), 404, "NOT_FOUND");
      ok(await a.api("POST", "/notifications/read", { ids: [n1] }));
      assert.deepEqual(
        ok(await a.api("GET", "/notifications")).map((n) => n.read),
        [false, true],
      );
      ok(await a.api("POST", "/notifications/read", { all: true }));
      assert.deepEqual(
        ok(await a.api("GET", "/notifications")).map((n) => n.read),
        [true, true],
      );
      assert.deepEqual(
        ok(await partner.api("GET", "/notifications")).map((n) => [n.id, n.read]),
        [[n3, false]],
      );

      const [brief] = ok(await partner.api("GET", "/briefings"));
      assert.deepEqual(
        [brief.id, brief.kind, brief.label, brief.helpful, brief.paragraphs],
        [b1, "week", "11월 둘째 주", null, JSON.parse(paragraphs)],
      );
      assert.deepEqual(brief.actions[0], {
        id: "cafe budget",
        icon: "cafe",
        text: "카페 예산",
        cta: "정하기",
        primary: true,
        kind: "setCategoryBudget",
        payload: { categoryId: "x", amount: 150000 },
        done: false,
      });
      ok(await a.api("POST", `/briefings/${b1}/feedback`, { helpful: false }));
      assert.equal(ok(await partner.api("GET", "/briefings"))[0].helpful, false);
      ok(await a.api("POST", `/briefings/${b1}/feedback`, { helpful: null }));
      assert.equal(ok(await a.api("GET", "/briefings"))[0].helpful, null);
      const done = ok(
        await a.api(
          "POST",
          `/briefings/${b1}/actions/${encodeURIComponent("cafe budget")}/done`,
          {},
        ),
      );
      assert.deepEqual(
        done.actions.map((x) => [x.id, x.done]),
        [
          ["cafe budget", true],
          ["fixed", false],
        ],
      );
      refused(await a.api("POST", `/briefings/${b1}/actions/nope/done`, {}), 404, "NOT_FOUND");
      // Another household sees none of it and changes none of it.
      assert.deepEqual(ok(await stranger.api("GET", "/briefings")), []);
      assert.deepEqual(ok(await stranger.api("GET", "/notifications")), []);
      refused(
        await stranger.api("POST", `/briefings/${b1}/feedback`, { helpful: true }),
        404,
        "NOT_FOUND",
      );
      refused(
        await stranger.api("POST", `/briefings/${b1}/actions/fixed/done`, {}),
        404,
        "NOT_FOUND",
      );
      refused(await stranger.api("POST", "/notifications/read", { ids: [n2] }), 404, "NOT_FOUND");
      assert.equal(ok(await a.api("GET", "/briefings"))[0].helpful, null);

      // Rows written with one language only read as written in the other language too.
      ok(await a.api("PATCH", "/me", { locale: "en" }));
      assert.deepEqual(
        ok(await a.api("GET", "/notifications")).map((n) => [n.title, n.sub]),
        [
          ["둘째 알림", "80%"],
          ["첫 알림", null],
        ],
      );
      const [legacy] = ok(await a.api("GET", "/briefings"));
      assert.deepEqual(
        [legacy.label, legacy.paragraphs, legacy.actions.map((x) => [x.text, x.cta])],
        [
          "11월 둘째 주",
          JSON.parse(paragraphs),
          [
            ["카페 예산", "정하기"],
            ["고정비 보기", "보기"],
          ],
        ],
      );
    });

    test("presets are the household's repeated expenses; the month adds up by kind", async () => {
      const { a } = await household(server);
      const cats = ok(await a.api("GET", "/categories"));
      // Presets look at recent weeks: the entries are dated a few days ago.
      const day = new Date(Date.now() - 3 * 86400000).toISOString().slice(0, 10);
      const monthKey = day.slice(0, 7);
      const coffee = entry({
        name: "커피",
        amount: 4500,
        categoryId: cats[1].id,
        ownerId: a.id,
        date: day,
      });
      const lunch = entry({ name: "점심", amount: 12000, date: day });
      const usd = entry({ name: "Netflix", amount: 9.99, currency: "USD", date: day });
      for (const e of [
        coffee,
        coffee,
        coffee,
        lunch,
        lunch,
        usd,
        usd,
        entry({ name: "한 번뿐", date: day }),
      ]) {
        ok(await a.api("POST", "/entries", e));
      }
      ok(
        await a.api(
          "POST",
          "/entries",
          entry({ kind: "income", name: "월급", amount: 3200000, date: day }),
        ),
      );
      ok(
        await a.api(
          "POST",
          "/entries",
          entry({ kind: "saving", name: "적금", amount: 500000, date: day }),
        ),
      );
      const presets = ok(await a.api("GET", "/entries/presets"));
      assert.deepEqual(
        presets.map((p) => [p.name, p.categoryId, p.ownerId, p.original]),
        [
          ["커피", cats[1].id, a.id, null],
          ["Netflix", null, null, { amount: 9.99, currency: "USD" }],
          ["점심", null, null, null],
        ],
      );
      assert.equal(presets[0].amount, 4500);
      const month = ok(await a.api("GET", `/months/${monthKey}`));
      const dollars = ok(await a.api("GET", "/entries?q=netflix"))[0].amount;
      assert.equal(month.spent, 3 * 4500 + 2 * 12000 + 2 * dollars + 12000);
      assert.deepEqual(
        [month.income, month.saved, month.entryCount, month.unsortedCount],
        [3200000, 500000, 10, 5],
      );
      assert.deepEqual(month.byCategory, [{ categoryId: cats[1].id, spent: 13500 }]);
      assert.equal(ok(await a.api("GET", "/months/2020-01")).spent, 0);
    });

    test("joining is rate-limited per account", async () => {
      const { h } = await household(server);
      const guesser = await account(server);
      let limited = 0;
      for (let i = 0; i < 12; i++) {
        const res = await guesser.api("POST", "/household/join", {
          inviteCode: `AAAA${String(i).padStart(4, "0")}`,
        });
        if (res.status === 429) limited++;
        else refused(res, 400, "INVALID_INVITE_CODE");
      }
      assert.ok(limited >= 2, `${limited} attempts refused`);
      // Even the right code waits now; another account is not affected.
      refused(
        await guesser.api("POST", "/household/join", { inviteCode: h.inviteCode }),
        429,
        "RATE_LIMITED",
      );
      const partner = await account(server);
      assert.equal(
        ok(await partner.api("POST", "/household/join", { inviteCode: h.inviteCode })).id,
        h.id,
      );
    });

    test("bad input answers 400 in the envelope and stores nothing", async () => {
      const { a } = await household(server);
      const good = entry();
      const cases = [
        ["POST", "/entries", { ...good, kind: "gift" }],
        ["POST", "/entries", { ...good, name: "   " }],
        ["POST", "/entries", { ...good, name: "가".repeat(101) }],
        ["POST", "/entries", { ...good, amount: 0 }],
        ["POST", "/entries", { ...good, amount: -5 }],
        ["POST", "/entries", { ...good, amount: 10.5 }],
        ["POST", "/entries", { ...good, amount: 1.234, currency: "USD" }],
        ["POST", "/entries", { ...good, amount: 1e12 }],
        ["POST", "/entries", { ...good, amount: 1e10 }],
        ["POST", "/entries", { ...good, amount: 1e10, currency: "USD" }],
        ["POST", "/entries", { ...good, amount: "12000" }],
        ["POST", "/entries", { ...good, currency: "EUR" }],
        ["POST", "/entries", { ...good, date: "2026-02-29" }],
        ["POST", "/entries", { ...good, date: "2026-13-01" }],
        ["POST", "/entries", { ...good, date: "26-11-03" }],
        ["POST", "/entries", { ...good, ownerId: "not-an-id" }],
        ["POST", "/entries", { ...good, categoryId: 5 }],
        ["POST", "/entries", { ...good, memo: "m".repeat(501) }],
        ["POST", "/entries", { ...good, clientId: "has space" }],
        ["POST", "/entries", { ...good, surprise: true }],
        ["POST", "/entries", { name: "no kind" }],
        ["GET", "/entries?month=2026-14"],
        ["GET", "/entries?limit=0"],
        ["GET", "/entries?cursor=garbage"],
        ["GET", "/entries?q=%00"],
        ["GET", "/entries?q=a%00b"],
        ["GET", "/months/2026-1"],
        ["POST", "/fixed", { name: "x", amount: 100, frequency: "monthly", day: 32 }],
        ["POST", "/fixed", { name: "x", amount: 100, frequency: "hourly", day: 1 }],
        ["POST", "/fixed", { name: "x", amount: 1e10, frequency: "monthly", day: 1 }],
        ["PATCH", "/household", { monthlyBudget: -1 }],
        ["PATCH", "/household", { currency: "BTC" }],
        ["POST", "/categories", { name: "" }],
        ["POST", "/categories", { name: "x", kind: "loan" }],
        ["PATCH", "/me/notification-prefs", { partner: "yes" }],
        ["POST", "/notifications/read", {}],
      ];
      for (const [method, path, body] of cases) {
        const res = await a.api(method, path, body);
        assert.equal(res.status, 400, `${method} ${path} ${JSON.stringify(body)} -> ${res.text}`);
        assert.equal(res.json.success, false);
        assert.equal(res.json.error.code, "VALIDATION_FAILED");
        assert.ok(Array.isArray(res.json.error.message) && res.json.error.message.length > 0);
      }
      refused(await a.api("POST", "/entries", "{not json"), 400, "INVALID_JSON");
      refused(await a.api("POST", "/entries", "[1,2]"), 400, "INVALID_JSON");
      assert.deepEqual(await walk(a.api, "/entries"), []);
      assert.equal(ok(await a.api("GET", "/fixed")).length, 0);
      assert.equal(ok(await a.api("GET", "/categories")).length, 25);
      assert.equal(ok(await a.api("GET", "/me")).household.monthlyBudget, 2000000);
      ok(await a.api("POST", "/entries", good));
      // Ten whole digits are the most anyone can type.
      assert.equal(
        ok(await a.api("POST", "/entries", { ...good, amount: 9999999999 })).amount,
        9999999999,
      );
      const dollars = ok(
        await a.api("POST", "/entries", { ...good, amount: 9999999999.99, currency: "USD" }),
      );
      assert.deepEqual(dollars.original, { amount: 9999999999.99, currency: "USD" });
    });

    test("every typed text is one line that shows something; a memo may have lines", async () => {
      const { a } = await household(server);
      const category = ok(await a.api("POST", "/categories", { name: "원래" }));
      const fixed = ok(
        await a.api("POST", "/fixed", { name: "원래", amount: 100, frequency: "monthly", day: 1 }),
      );
      const saved = ok(await a.api("POST", "/entries", entry({ name: "원래", memo: "원래" })));
      // Each field with how to send a value and how to read back what is stored.
      const fields = [
        [
          "PATCH /me name",
          (v) => a.api("PATCH", "/me", { name: v }),
          async () => ok(await a.api("GET", "/me")).me.name,
        ],
        [
          "PATCH /household name",
          (v) => a.api("PATCH", "/household", { name: v }),
          async () => ok(await a.api("GET", "/me")).household.name,
        ],
        [
          "PATCH /categories name",
          (v) => a.api("PATCH", `/categories/${category.id}`, { name: v }),
          async () => ok(await a.api("GET", "/categories")).find((c) => c.id === category.id).name,
        ],
        [
          "PATCH /fixed name",
          (v) => a.api("PATCH", `/fixed/${fixed.id}`, { name: v }),
          async () => ok(await a.api("GET", "/fixed")).find((f) => f.id === fixed.id).name,
        ],
        [
          "PATCH /entries name",
          (v) => a.api("PATCH", `/entries/${saved.id}`, { name: v }),
          async () => (await walk(a.api, "/entries")).find((e) => e.id === saved.id).name,
        ],
        [
          "PATCH /entries memo",
          (v) => a.api("PATCH", `/entries/${saved.id}`, { memo: v }),
          async () => (await walk(a.api, "/entries")).find((e) => e.id === saved.id).memo,
        ],
      ];
      const invisibleOnly = [
        "\u200b\u200b", // zero-width spaces
        "\u3164", // Hangul filler
        "\u115f\u1160", // Hangul choseong and jungseong fillers
        "\u00a0\u3000", // no-break and ideographic spaces
        "\u2800", // braille blank
        "\ufeff\u2060\u200d", // zero-width no-break space, word joiner, zero-width joiner
        "\u202e\u200f", // direction override and mark
      ];
      const controls = ["a\u0000b", "a\u007fb", "a\u0085b", "a\u001bb", "a\rb"];
      const lines = ["first\nsecond", "a\tb"];
      const shown = ["  민지  ", "A  B", "😀", "e\u0301", "가\u200d나", "\u3164민지"];
      for (const [what, send, read] of fields) {
        const memo = what.endsWith("memo");
        const before = await read();
        for (const bad of [...invisibleOnly, ...controls, ...(memo ? [] : lines)]) {
          const r = await send(bad);
          refused(r, 400, "VALIDATION_FAILED");
          assert.equal(await read(), before, `${what} ${JSON.stringify(bad)} was stored`);
        }
        for (const good of [...shown, ...(memo ? lines : [])]) {
          ok(await send(good));
          assert.equal(await read(), good.trim(), `${what} ${JSON.stringify(good)}`);
        }
      }
      // New records are held to the same rule as changed ones.
      for (const [path, body] of [
        ["/entries", entry({ name: "a\nb" })],
        ["/entries", entry({ name: "\u3164" })],
        ["/entries", entry({ memo: "\u200b" })],
        ["/categories", { name: "\u200b" }],
        ["/fixed", { name: "x\ny", amount: 100, frequency: "monthly", day: 1 }],
      ]) {
        refused(await a.api("POST", path, body), 400, "VALIDATION_FAILED");
      }
      const other = await account(server);
      refused(await other.api("POST", "/household", { name: "\u3164" }), 400, "VALIDATION_FAILED");
      assert.equal((await walk(a.api, "/entries")).length, 1);
      assert.equal(ok(await a.api("GET", "/fixed")).length, 1);
    });

    test("times carry the household's offset; names, repeated posts and sums hold", async () => {
      const { a, h } = await household(server, { name: "서울", timezone: "Asia/Seoul" });
      const partner = await account(server);
      ok(await partner.api("POST", "/household/join", { inviteCode: h.inviteCode }));
      const seoulDay = (iso) =>
        new Intl.DateTimeFormat("en-CA", { timeZone: "Asia/Seoul" }).format(new Date(iso));
      const me = ok(await a.api("GET", "/me"));
      const stamps = [me.household.createdAt, ...me.household.members.map((m) => m.joinedAt)];
      for (const at of stamps) {
        assert.match(at, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}\+09:00$/);
        assert.equal(at.slice(0, 10), seoulDay(at));
      }
      // Every member has a name: without one from a provider, the address's local part.
      assert.equal(me.me.name, me.me.email.split("@")[0]);
      for (const m of me.household.members) assert.ok(m.name.length > 0, m.id);
      // The name can be changed; the partner sees the new one, and an empty one is refused.
      const renamed = ok(await a.api("PATCH", "/me", { name: "  민지 " }));
      assert.equal(renamed.me.name, "민지");
      const seen = ok(await partner.api("GET", "/me")).household.members;
      assert.equal(seen.find((m) => m.id === renamed.me.id).name, "민지");
      for (const bad of ["   ", 7, "가".repeat(41)]) {
        refused(await a.api("PATCH", "/me", { name: bad }), 400, "VALIDATION_FAILED");
      }
      assert.equal(ok(await a.api("GET", "/me")).me.name, "민지");

      // A clientId posted again answers its entry, also once that entry has been deleted,
      // and neither restores nor duplicates it.
      const first = ok(await a.api("POST", "/entries", entry({ clientId: "repeat-1" })));
      ok(await a.api("DELETE", "/entries", { ids: [first.id] }));
      const again = ok(await a.api("POST", "/entries", entry({ clientId: "repeat-1" })));
      assert.deepEqual(again, first);
      assert.deepEqual(await walk(a.api, "/entries"), []);

      // The database refuses an entry on a category that does not exist (SQLite checks
      // foreign keys on connections that ask, as the server's all do).
      const hid = me.household.id;
      const checked = engine.args.includes("--database") ? [] : ["PRAGMA foreign_keys = ON"];
      const row = (id, category, amount) =>
        `INSERT INTO entries (id, household_id, kind, name, name_folded, amount, input_amount,
          input_currency, category_id, recorded_by, day, month, created_at) VALUES ('${id}',
          '${hid}', 'expense', 'big', 'big', ${amount}, ${amount}, 'KRW', ${category},
          '${a.id}', '2026-09-01', '2026-09', 1)`;
      assert.throws(() =>
        sql(engine, server, [...checked, row(randomUUID(), `'${randomUUID()}'`, 1)]),
      );
      // Month sums beyond the 64-bit range (only reachable by writing the table directly)
      // answer their value instead of failing or reading as 0.
      const huge = 2 ** 62;
      sql(
        engine,
        server,
        [1, 2, 3].map(() => row(randomUUID(), "NULL", "4611686018427387904")),
      );
      const month = ok(await a.api("GET", "/months/2026-09"));
      assert.equal(month.spent, 3 * huge);
      assert.equal(month.entryCount, 3);
    });
  });

  describe(`exchange-rate import on ${engine.name}`, { skip }, () => {
    test("an imported table replaces the shipped one; a bad file changes nothing", async () => {
      const args = ownDatabase(engine.args ?? [], "rates");
      const data = mkdtempSync(join(tmpdir(), "bilvaro-rates-"));
      const file = join(data, "rates.csv");
      // The import is a one-shot command: it works while the address it would serve on is taken.
      const busy = createServer();
      await new Promise((listening) => busy.listen(0, "127.0.0.1", listening));
      const taken = `127.0.0.1:${busy.address().port}`;
      const run = (path) =>
        execFileSync(
          serverBin,
          ["--data", data, "--listen", taken, ...args, "--import-rates", path],
          {
            stdio: "pipe",
          },
        );
      try {
        writeFileSync(
          file,
          "date,currency,units_per_usd\n2026-01-01,KRW,1000\n2026-01-01,JPY,100\n2026-01-01,SGD,1.25\n",
        );
        assert.match(String(run(file)), /imported 3 exchange rates/);
        writeFileSync(join(data, "bad.csv"), "2026-01-01,KRW,1000\n2026-02-30,JPY,100\n");
        assert.throws(() => run(join(data, "bad.csv")), /line 2/);
        const server = await startServer({ data, args });
        try {
          const { a } = await household(server);
          const e = ok(
            await a.api(
              "POST",
              "/entries",
              entry({ amount: 12.5, currency: "SGD", date: "2026-06-01" }),
            ),
          );
          assert.equal(e.amount, 10000); // 12.5 / 1.25 dollars at 1000 won
        } finally {
          await server.stop();
        }
      } finally {
        busy.close();
        rmSync(data, { recursive: true, force: true });
      }
    });
  });
}
