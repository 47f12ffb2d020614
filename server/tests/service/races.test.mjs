// Two partners writing at once, against the real server on SQLite and on PostgreSQL: many
// concurrent requests that touch the same household, entry, fixed cost or category, and
// afterwards every stored value must be one that some order of those writes produces.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { call, engines, jsonHeaders, ownDatabase, startServer, uniqueEmail } from "./harness.mjs";

async function account(server) {
  const r = await call(server, "/auth/v1/signup", {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ email: uniqueEmail("race"), password: "secret-pass-1" }),
  });
  assert.equal(r.status, 200, r.text);
  const token = r.json.access_token;
  const api = (method, path, body) =>
    call(server, `/api/v2${path}`, {
      method,
      headers: {
        authorization: `Bearer ${token}`,
        ...(body === undefined ? {} : { "content-type": "application/json" }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  return { id: r.json.user.id, api };
}

function ok(res) {
  assert.equal(res.json?.success, true, `${res.status} ${res.text}`);
  return res.json.data;
}

/** A couple in a household of their own (time zone UTC, so "today" is the UTC date). */
async function couple(server) {
  const a = await account(server);
  const b = await account(server);
  const h = ok(await a.api("POST", "/household", { name: "경쟁", timezone: "UTC" }));
  ok(await b.api("POST", "/household/join", { inviteCode: h.inviteCode }));
  return { a, b, h };
}

async function entriesOf(api, month) {
  return ok(await api("GET", `/entries?month=${month}&limit=1000`));
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`concurrent writes on ${engine.name}`, { skip }, () => {
    let server;
    before(async () => {
      server = await startServer({
        args: [
          ...ownDatabase(engine.args, "races"),
          "--auto-record-interval",
          "1",
          "--threads",
          "4",
        ],
      });
    });
    after(async () => {
      await server?.stop();
      server?.cleanup();
    });

    test("a currency switch racing entries and the recording job leaves every amount derived from its typed amount", async () => {
      const { a, b } = await couple(server);
      const today = new Date().toISOString().slice(0, 10);
      const month = today.slice(0, 7);
      // What each typed amount comes to in each household currency on this date, as the
      // server converts a single entry in a household of its own.
      const typed = [
        [1000, "KRW"],
        [7, "KRW"],
        [7, "USD"],
        [3000, "KRW"],
        [9, "KRW"],
        [9, "USD"],
      ];
      const reference = {};
      const ref = (await couple(server)).a;
      for (const currency of ["KRW", "USD"]) {
        ok(await ref.api("PATCH", "/household", { currency }));
        for (const [amount, cur] of typed) {
          const e = ok(
            await ref.api("POST", "/entries", {
              kind: "expense",
              name: "reference",
              amount,
              currency: cur,
              date: today,
            }),
          );
          reference[`${amount} ${cur} in ${currency}`] = e.amount;
        }
      }
      // Every stored amount must be its typed amount converted into the household currency.
      // The name tells the typed number; "sent" ones carry no currency, so they are typed in
      // whatever currency the household has when they are written.
      const check = async (context) => {
        // The recording job may add an entry between two reads: read until a month summary
        // falls between two equal lists.
        for (;;) {
          const { currency } = ok(await a.api("GET", "/me")).household;
          const list = await entriesOf(a.api, month);
          const summary = ok(await a.api("GET", `/months/${month}`));
          const again = await entriesOf(a.api, month);
          if (again.length !== list.length || summary.currency !== currency) continue;
          for (const e of list) {
            const number = Number(e.name.split(" ").at(-1));
            const input = e.original ?? { amount: number, currency };
            assert.equal(input.amount, number, `${context}: ${e.name}`);
            if (!e.name.includes("sent")) assert.equal(input.currency, "KRW", e.name);
            const expected = reference[`${number} ${input.currency} in ${currency}`];
            assert.equal(
              e.amount,
              expected,
              `${context}: ${e.name} typed ${number} ${input.currency} stored as ${e.amount} ${currency}`,
            );
          }
          assert.equal(
            Math.round(summary.spent * 100),
            Math.round(list.reduce((sum, e) => sum + e.amount * 100, 0)),
            context,
          );
          return list;
        }
      };
      let fixedCount = 0;
      const rounds = 12;
      for (let round = 0; round < rounds; round++) {
        const writes = [];
        for (let i = 0; i < 4; i++) {
          const who = i % 2 ? a : b;
          writes.push(
            who.api("POST", "/entries", {
              kind: "expense",
              name: "krw 1000",
              amount: 1000,
              currency: "KRW",
              date: today,
            }),
            who.api("POST", "/entries", {
              kind: "expense",
              name: "sent 7",
              amount: 7,
              date: today,
            }),
          );
        }
        // Daily automatic costs due today: the recording job writes their entries within a
        // second or two, while later rounds switch the currency.
        for (const [name, amount, currency] of [
          ["fixed krw 3000", 3000, "KRW"],
          ["fixed sent 9", 9, undefined],
        ]) {
          fixedCount++;
          writes.push(
            a.api("POST", "/fixed", {
              name,
              amount,
              ...(currency ? { currency } : {}),
              frequency: "daily",
              nextDate: today,
              autoRecord: true,
            }),
          );
        }
        writes.push(b.api("PATCH", "/household", { currency: round % 2 ? "KRW" : "USD" }));
        for (const r of await Promise.all(writes)) ok(r);
        await check(`round ${round}`);
      }
      // Switch on while the job records the last costs, then check once all are recorded.
      for (let flip = 0; ; flip++) {
        const recorded = (await entriesOf(a.api, month)).filter((e) => e.fixedId);
        if (recorded.length >= fixedCount) break;
        ok(await b.api("PATCH", "/household", { currency: flip % 2 ? "KRW" : "USD" }));
      }
      const list = await check("at the end");
      assert.equal(list.length, rounds * 8 + fixedCount);
    });

    test("concurrent PATCHes of different fields of one entry or fixed cost keep every change", async () => {
      const { a, b } = await couple(server);
      const categories = ok(await a.api("GET", "/categories")).filter((c) => c.kind === "expense");
      const month = "2026-11";
      for (let i = 0; i < 25; i++) {
        const e = ok(
          await a.api("POST", "/entries", {
            kind: "expense",
            name: `점심 ${i}`,
            amount: 12000,
            date: `${month}-03`,
          }),
        );
        const category = categories[i % categories.length].id;
        const answers = await Promise.all([
          a.api("PATCH", `/entries/${e.id}`, { memo: `memo ${i}` }),
          b.api("PATCH", `/entries/${e.id}`, { categoryId: category }),
          a.api("PATCH", `/entries/${e.id}`, { ownerId: b.id }),
          b.api("PATCH", `/entries/${e.id}`, { amount: 13000 + i }),
        ]);
        for (const r of answers) ok(r);
        const stored = (await entriesOf(a.api, month)).find((x) => x.id === e.id);
        assert.deepEqual(
          [stored.memo, stored.categoryId, stored.ownerId, stored.amount],
          [`memo ${i}`, category, b.id, 13000 + i],
        );
      }
      for (let i = 0; i < 25; i++) {
        const f = ok(await a.api("POST", "/fixed", { name: `월세 ${i}`, amount: 500000, day: 25 }));
        const category = categories[i % categories.length].id;
        const answers = await Promise.all([
          a.api("PATCH", `/fixed/${f.id}`, { name: `관리비 ${i}` }),
          b.api("PATCH", `/fixed/${f.id}`, { categoryId: category }),
          a.api("PATCH", `/fixed/${f.id}`, { ownerId: b.id }),
          b.api("PATCH", `/fixed/${f.id}`, { amount: 510000 + i }),
        ]);
        for (const r of answers) ok(r);
        const stored = ok(await a.api("GET", "/fixed")).find((x) => x.id === f.id);
        assert.deepEqual(
          [stored.name, stored.categoryId, stored.ownerId, stored.amount],
          [`관리비 ${i}`, category, b.id, 510000 + i],
        );
      }
    });

    test("a PATCH racing a category merge or delete never leaves an entry or fixed cost on a removed category", async () => {
      const { a, b } = await couple(server);
      const month = "2026-10";
      for (let i = 0; i < 20; i++) {
        const from = ok(await a.api("POST", "/categories", { name: `출발 ${i}` }));
        const into = ok(await a.api("POST", "/categories", { name: `도착 ${i}` }));
        const sorted = ok(
          await a.api("POST", "/entries", {
            kind: "expense",
            name: `분류됨 ${i}`,
            amount: 5000,
            categoryId: from.id,
            date: `${month}-10`,
          }),
        );
        const moving = ok(
          await a.api("POST", "/entries", {
            kind: "expense",
            name: `옮김 ${i}`,
            amount: 6000,
            date: `${month}-11`,
          }),
        );
        const cost = ok(await a.api("POST", "/fixed", { name: `보험 ${i}`, amount: 1000, day: 5 }));
        const merging = i % 2 === 0;
        const answers = await Promise.all([
          b.api("PATCH", `/entries/${sorted.id}`, { memo: `memo ${i}` }),
          a.api("PATCH", `/entries/${moving.id}`, { categoryId: from.id }),
          b.api("PATCH", "/entries", { ids: [moving.id], patch: { ownerId: a.id } }),
          a.api("PATCH", `/fixed/${cost.id}`, { categoryId: from.id }),
          merging
            ? b.api("POST", `/categories/${from.id}/merge`, { intoId: into.id })
            : b.api("DELETE", `/categories/${from.id}`),
        ]);
        ok(answers[0]);
        ok(answers[2]);
        ok(answers[4]);
        // Pointing at the category races its removal: done first (then moved along) or
        // refused because the category is gone.
        for (const r of [answers[1], answers[3]]) {
          if (r.status !== 200) assert.equal(r.json.error.code, "VALIDATION_FAILED", r.text);
        }
        const left = merging ? into.id : null;
        const list = await entriesOf(a.api, month);
        const s = list.find((x) => x.id === sorted.id);
        assert.deepEqual([s.categoryId, s.memo], [left, `memo ${i}`]);
        const m = list.find((x) => x.id === moving.id);
        assert.ok(m.categoryId === null || m.categoryId === left, `left on ${m.categoryId}`);
        assert.equal(m.ownerId, a.id);
        const f = ok(await a.api("GET", "/fixed")).find((x) => x.id === cost.id);
        assert.ok(f.categoryId === null || f.categoryId === left, `left on ${f.categoryId}`);
      }
      // The same holds for every entry of the household: none names a category that is gone.
      const known = new Set(ok(await a.api("GET", "/categories")).map((c) => c.id));
      for (const e of await entriesOf(a.api, month)) {
        assert.ok(e.categoryId === null || known.has(e.categoryId), e.name);
      }
    });
  });
}
