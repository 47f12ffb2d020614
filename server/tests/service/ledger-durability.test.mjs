// A household's ledger survives SIGKILL at any moment: two partners create (with a
// clientId), edit and delete entries while the household's currency switches between won
// and dollars, and the server is killed and restarted on the same data several times.
// After each restart every answered write holds its last answered state, every amount
// agrees with its typed amount in the household's currency, a re-posted clientId never
// makes a second entry, and the database passes its own consistency checks.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomInt } from "node:crypto";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { accountApi, bearerApi, engines, ownDatabase, serverBin, startServer } from "./harness.mjs";

const ROUNDS = 4;
// One rate for all time keeps the expected amounts plain: 1,000 won to the dollar.
const RATES =
  "date,currency,units_per_usd\n2000-01-01,KRW,1000\n2000-01-01,JPY,100\n2000-01-01,SGD,1.25\n";

/** Typed amount in minor units (won, cents) converted as the server must, half away from zero. */
function inCurrency(minor, from, to) {
  if (from === to) return minor;
  if (from === "USD") return minor * 10; // cents to won
  return Math.floor((minor + 5) / 10); // won to cents, positive amounts
}
const minorOf = (amount, currency) => (currency === "USD" ? Math.round(amount * 100) : amount);

/** Every entry the household lists, following the cursor. */
async function listAll(api) {
  const items = [];
  let cursor = null;
  do {
    const r = await api(
      "GET",
      cursor ? `/entries?cursor=${encodeURIComponent(cursor)}` : "/entries",
    );
    assert.equal(r.json?.success, true, r.text);
    items.push(...r.json.data);
    cursor = r.json.meta?.nextCursor;
  } while (cursor);
  return items;
}

/** Checks the stopped server's database with the engine's own tools. */
function checkDatabase(args, data) {
  const at = args.indexOf("--database");
  if (at < 0) {
    const db = join(data, "bilvaro.db");
    const out = execFileSync("sqlite3", [db, "PRAGMA integrity_check; PRAGMA foreign_key_check;"]);
    assert.equal(String(out).trim(), "ok", "integrity_check ok and no foreign key broken");
    return;
  }
  // amcheck: every B-tree index is well-formed and holds every row of its table (a torn
  // write would show as a row missing from an index); then every foreign key's rows have
  // their parent, checked by a query of its own rather than trusting the constraint.
  const url = args[at + 1];
  const psql = (sql) =>
    String(execFileSync("psql", [url, "-XAtq", "-v", "ON_ERROR_STOP=1", "-c", sql])).trim();
  psql("CREATE EXTENSION IF NOT EXISTS amcheck");
  const checked = psql(`SELECT count(bt_index_check(i.indexrelid, true)) FROM pg_index i
    JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am am ON am.oid = c.relam
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE am.amname = 'btree' AND n.nspname = 'public'`);
  assert.ok(Number(checked) > 5, `amcheck checked ${checked} indexes`);
  const keys = psql(`SELECT format('%s|%s|%s|%s', conrelid::regclass, confrelid::regclass,
      (SELECT string_agg(quote_ident(attname), ',' ORDER BY k.n) FROM unnest(conkey) WITH ORDINALITY k(a, n)
         JOIN pg_attribute ON attrelid = conrelid AND attnum = k.a),
      (SELECT string_agg(quote_ident(attname), ',' ORDER BY k.n) FROM unnest(confkey) WITH ORDINALITY k(a, n)
         JOIN pg_attribute ON attrelid = confrelid AND attnum = k.a))
    FROM pg_constraint WHERE contype = 'f' AND connamespace = 'public'::regnamespace`)
    .split("\n")
    .filter(Boolean);
  assert.ok(keys.length > 0, "the schema has foreign keys to check");
  for (const key of keys) {
    const [child, parent, cols, parentCols] = key.split("|");
    const c = cols.split(",");
    const p = parentCols.split(",");
    const orphans =
      psql(`SELECT count(*) FROM ${child} x WHERE ${c.map((k) => `x.${k} IS NOT NULL`).join(" AND ")}
      AND NOT EXISTS (SELECT 1 FROM ${parent} y WHERE ${c.map((k, i) => `y.${p[i]} = x.${k}`).join(" AND ")})`);
    assert.equal(orphans, "0", `${child}(${cols}) rows without their ${parent}`);
  }
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`ledger durability on ${engine.name}`, { skip }, () => {
    test("entries, edits, deletes and a currency switch survive SIGKILL", async (t) => {
      assert.ok(engine.args, "BILVARO_TEST_DATABASE_URL must be set for PostgreSQL");
      const data = mkdtempSync(join(tmpdir(), "bilvaro-ledger-kill-"));
      // A database of its own on PostgreSQL: the rate table below is this test's alone.
      const args = [
        ...ownDatabase(engine.args, "killed"),
        "--jwt-issuer",
        "http://bilvaro.test/auth/v1",
      ];
      writeFileSync(join(data, "rates.csv"), RATES);
      execFileSync(serverBin, ["--data", data, ...args, "--import-rates", join(data, "rates.csv")]);
      let server = await startServer({ args, data });
      try {
        const a = await accountApi(server);
        const b = await accountApi(server);
        const household = await a.api("POST", "/household", {
          name: "버팀",
          monthlyBudget: 1000000,
        });
        await b.api("POST", "/household/join", { inviteCode: household.inviteCode });
        // Raw clients (answers kept whatever their status) of both partners, re-pointed on restart.
        const tokens = [a.token, b.token];
        const partner = (i) => bearerApi(server, tokens[i]);

        // The model: by clientId, the last answered state, and what an unanswered write
        // may have left (either is acceptable after the kill; the one found is adopted).
        const entries = new Map();
        let currency = { answered: "KRW", maybe: null };
        let serial = 0;
        let answeredWrites = 0;
        let switches = 0;
        let cut = 0; // writes in flight at a kill, whose outcome the checks had to accept

        const write = async (i, stopped) => {
          while (!stopped.now) {
            const api = partner(i);
            // Entries of this partner with no write in flight: one write at a time per entry, so
            // the order of its answers is the order of its changes.
            const mine = [...entries.values()].filter(
              (e) => e.owner === i && e.id !== null && e.maybe === null && !e.deleted,
            );
            const pick = mine[randomInt(Math.max(mine.length, 1))];
            const roll = randomInt(10);
            try {
              if (!pick || roll < 5) {
                const key = `k${++serial}`;
                const typed = randomInt(2)
                  ? { amount: 1000 + randomInt(90000), currency: "KRW" }
                  : { amount: (100 + randomInt(9900)) / 100, currency: "USD" };
                const body = {
                  kind: "expense",
                  name: `${key} 0`,
                  ...typed,
                  ownerId: null,
                  date: `2026-11-${String(1 + randomInt(28)).padStart(2, "0")}`,
                  clientId: key,
                };
                const e = {
                  key,
                  owner: i,
                  body,
                  id: null,
                  answered: null,
                  maybe: { name: body.name, typed, deleted: false },
                  deleted: false,
                  edits: 0,
                };
                entries.set(key, e);
                const r = await api("POST", "/entries", body);
                assert.equal(r.status, 200, r.text);
                Object.assign(e, { id: r.json.data.id, answered: e.maybe, maybe: null });
                answeredWrites += 1;
              } else if (roll < 9) {
                const typed = randomInt(2)
                  ? { amount: 500 + randomInt(50000), currency: "KRW" }
                  : { amount: (100 + randomInt(9900)) / 100, currency: "USD" };
                const name = `${pick.key} ${++pick.edits}`;
                pick.maybe = { name, typed, deleted: false };
                const r = await api("PATCH", `/entries/${pick.id}`, { name, ...typed });
                assert.equal(r.status, 200, r.text);
                Object.assign(pick, { answered: pick.maybe, maybe: null });
                answeredWrites += 1;
              } else {
                pick.maybe = { ...pick.answered, deleted: true };
                pick.deleted = true;
                const r = await api("DELETE", "/entries", { ids: [pick.id] });
                assert.equal(r.status, 200, r.text);
                Object.assign(pick, { answered: pick.maybe, maybe: null });
                answeredWrites += 1;
              }
            } catch (error) {
              if (error instanceof assert.AssertionError) throw error;
              return; // cut by the kill: the write in flight promised nothing
            }
          }
        };
        const switcher = async (stopped) => {
          while (!stopped.now) {
            const next = currency.answered === "KRW" ? "USD" : "KRW";
            currency.maybe = next;
            try {
              const r = await partner(randomInt(2))("PATCH", "/household", { currency: next });
              assert.equal(r.status, 200, r.text);
              currency = { answered: next, maybe: null };
              switches += 1;
            } catch (error) {
              if (error instanceof assert.AssertionError) throw error;
              return;
            }
          }
        };

        for (let round = 0; round < ROUNDS; round++) {
          const stopped = { now: false };
          const workers = [0, 0, 1, 1].map((i) => write(i, stopped));
          workers.push(switcher(stopped));
          // Killed at a random moment once the round has done some of everything.
          const from = { writes: answeredWrites, switches };
          const busy = (async () => {
            while (answeredWrites < from.writes + 15 || switches === from.switches) {
              await new Promise((r) => setTimeout(r, 10));
            }
          })();
          await Promise.race([busy, Promise.all(workers)]); // a refused write fails at once
          await new Promise((r) => setTimeout(r, randomInt(400)));
          const { signal } = await server.kill();
          stopped.now = true;
          await Promise.all(workers);
          assert.equal(signal, "SIGKILL");
          checkDatabase(args, data);
          cut += [...entries.values()].filter((e) => e.maybe).length + (currency.maybe ? 1 : 0);
          server = await startServer({ args, data });

          // The household's currency is the last answered switch or the one cut short.
          const h = (await partner(0)("GET", "/me")).json.data.household;
          assert.ok(
            [currency.answered, currency.maybe].includes(h.currency),
            `currency ${h.currency}`,
          );
          currency = { answered: h.currency, maybe: null };

          // An entry whose creation went unanswered is posted again with its clientId.
          for (const e of entries.values()) {
            if (e.id !== null) continue;
            const r = await partner(e.owner)("POST", "/entries", e.body);
            assert.equal(r.status, 200, r.text);
            e.id = r.json.data.id;
            // Written before the kill or now: no edit followed an unanswered creation, so
            // either way it holds the posted fields.
            e.answered = e.maybe;
            e.maybe = null;
          }
          // Posting an answered creation again answers the same entry, not a second one.
          const old = [...entries.values()].find((e) => e.answered && !e.deleted);
          if (old) {
            const r = await partner(old.owner)("POST", "/entries", old.body);
            assert.equal(r.json?.data?.id, old.id, r.text);
          }

          const listed = await listAll(partner(1));
          const byKey = new Map();
          for (const e of listed) {
            const key = e.name.split(" ")[0];
            assert.ok(!byKey.has(key), `one entry for clientId ${key}`);
            byKey.set(key, e);
            // Every amount agrees with its typed amount in the household's currency.
            const typed = e.original ?? { amount: e.amount, currency: h.currency };
            assert.equal(e.original === null || e.original.currency !== h.currency, true);
            const want = inCurrency(
              minorOf(typed.amount, typed.currency),
              typed.currency,
              h.currency,
            );
            assert.equal(
              minorOf(e.amount, h.currency),
              want,
              `${e.name}: ${e.amount} ${h.currency} for ${typed.amount} ${typed.currency}`,
            );
          }
          for (const e of entries.values()) {
            const found = byKey.get(e.key);
            const now = found
              ? {
                  name: found.name,
                  typed: found.original ?? { amount: found.amount, currency: h.currency },
                  deleted: false,
                }
              : { deleted: true };
            const fits = (s) =>
              s &&
              (s.deleted
                ? now.deleted
                : !now.deleted &&
                  s.name === now.name &&
                  s.typed.amount === now.typed.amount &&
                  s.typed.currency === now.typed.currency);
            assert.ok(
              fits(e.answered) || fits(e.maybe),
              `${e.key}: answered ${JSON.stringify(e.answered)}, maybe ${JSON.stringify(e.maybe)}, found ${JSON.stringify(now)}`,
            );
            e.answered = now.deleted ? { deleted: true } : now;
            e.deleted = now.deleted;
            e.maybe = null;
          }
          assert.equal(listed.length, [...entries.values()].filter((e) => !e.deleted).length);
        }
        t.diagnostic(
          `${answeredWrites} entry writes and ${switches} currency switches answered, ${cut} cut by ${ROUNDS} kills; ${entries.size} entries`,
        );
      } finally {
        await server.kill();
        rmSync(data, { recursive: true, force: true });
      }
    });
  });
}
