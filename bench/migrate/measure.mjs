// The move of a data folder to PostgreSQL (`bilvaro-server migrate`) at 10,000 and 100,000
// entries, beside PostgreSQL's own bulk load of the same tables (sqlite3's CSV export read by
// psql's \copy, in one transaction): the median of RUNS runs of each, each into a new database.
// At 10,000 entries it first checks that every answer of the API is byte-identical before and
// after the move, as the service test does for a small household. Run under
// scripts/with-postgres; writes "name value unit" lines to the file given as the argument.
// COUNTS (default 10000,100000) sets the households' sizes; those up to 10,000 are checked.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { appendFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { recordAnswers } from "../../server/tests/service/answers.mjs";
import {
  accountApi,
  call,
  jsonHeaders,
  serverBin,
  startServer,
} from "../../server/tests/service/harness.mjs";

const postgres = process.env.BILVARO_TEST_DATABASE_URL;
if (!postgres) throw new Error("run under scripts/with-postgres");
const [results] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 3);
const now = "2026-12-31T03:00:00Z";
const issuer = "https://bilvaro.example/auth/v1";
const months = Array.from({ length: 12 }, (_, i) => `2026-${String(i + 1).padStart(2, "0")}`);

const newDatabase = () => {
  const name = `bench_${randomUUID().slice(0, 8)}`;
  execFileSync("psql", [postgres, "-q", "-c", `CREATE DATABASE ${name}`]);
  const url = new URL(postgres);
  url.pathname = `/${name}`;
  return url.toString();
};
const sqlite = (data, sql, args = []) =>
  execFileSync("sqlite3", [...args, join(data, "bilvaro.db"), sql], { maxBuffer: 1 << 30 });
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const timed = (f) => {
  const t = process.hrtime.bigint();
  f();
  return Number(process.hrtime.bigint() - t) / 1e6;
};
const start = (data, args = []) =>
  startServer({ data, args: ["--now", now, "--jwt-issuer", issuer, "--no-access-log", ...args] });

/** A data folder with a couple whose household holds `count` entries, and their e-mails. */
async function household(count) {
  const data = mkdtempSync(join(tmpdir(), "bilvaro-bench-migrate-"));
  const server = await start(data);
  const a = await accountApi(server);
  const h = await a.api("POST", "/household", { name: "우리집", timezone: "Asia/Seoul" });
  const b = await accountApi(server);
  await b.api("POST", "/household/join", { inviteCode: h.inviteCode });
  const [food] = await a.api("GET", "/categories");
  const template = await a.api("POST", "/entries", {
    kind: "expense",
    name: "점심",
    amount: 9000,
    currency: "KRW",
    ownerId: a.id,
    categoryId: food.id,
    date: "2026-01-01",
  });
  await server.stop();
  // The rest cloned from the first in SQL: through the API this would take minutes.
  sqlite(
    data,
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count - 1})
     INSERT INTO entries (id, household_id, kind, name, name_folded, memo, memo_folded, amount,
       input_amount, input_currency, category_id, owner_id, recorded_by, day, month, time,
       fixed_id, fixed_occurrence, client_id, created_at, deleted_at)
     SELECT printf('00000000-0000-4000-8000-%012d', i), t.household_id, CASE WHEN i % 20 = 0 THEN 'income'
       ELSE t.kind END, t.name || ' ' || (i % 97), t.name_folded || ' ' || (i % 97),
       CASE WHEN i % 5 = 0 THEN '메모 ' || i END, CASE WHEN i % 5 = 0 THEN '메모 ' || i
       ELSE '' END, 1000 + (i * 37) % 90000, 1000 + (i * 37) % 90000, t.input_currency,
       CASE WHEN i % 4 = 0 THEN NULL ELSE t.category_id END,
       CASE WHEN i % 3 = 0 THEN NULL ELSE t.owner_id END, t.recorded_by,
       date('2026-01-01', '+' || (i % 365) || ' days'),
       substr(date('2026-01-01', '+' || (i % 365) || ' days'), 1, 7), t.time, NULL, NULL, NULL,
       t.created_at + i, CASE WHEN i % 50 = 0 THEN t.created_at + i + 1 END
     FROM n, entries t WHERE t.id = '${template.id}'`,
  );
  return { data, emails: [a.email, b.email] };
}

/** The tables in the order the migration copied them (its lines on stderr). */
let order = [];
/** One move into a new database; its time, taken around the whole command. */
function migrate(data) {
  const url = newDatabase();
  const t = process.hrtime.bigint();
  const out = execFileSync(
    "bash",
    ["-c", `"$0" migrate --from "$1" --to "$2" 2>&1 >/dev/null`, serverBin, data, url],
    { maxBuffer: 1 << 24 },
  ).toString();
  const ms = Number(process.hrtime.bigint() - t) / 1e6;
  order = [...out.matchAll(/^copied (\S+) +\d+ rows$/gm)].map((m) => m[1]);
  return { url, ms };
}

/** PostgreSQL's bulk load of the same tables into a new, migrated database. */
function bulkLoad(data) {
  const url = newDatabase();
  execFileSync(serverBin, ["--data", data, "--database", url, "--write-briefings", "all"]);
  execFileSync("psql", [url, "-q", "-c", "DELETE FROM job_leases"]);
  const dir = mkdtempSync(join(tmpdir(), "bilvaro-bench-csv-"));
  try {
    return timed(() => {
      let script = "";
      for (const table of order) {
        const columns = sqlite(
          data,
          `SELECT group_concat(name, ',') FROM pragma_table_info('${table}')`,
        )
          .toString()
          .trim();
        const file = join(dir, `${table}.csv`);
        writeFileSync(
          file,
          sqlite(data, `SELECT ${columns} FROM ${table}`, ["-csv", "-nullvalue", "\\N"]),
        );
        script += `\\copy ${table} (${columns}) FROM '${file}' WITH (FORMAT csv, NULL '\\N')\n`;
      }
      writeFileSync(join(dir, "load.sql"), script);
      execFileSync("psql", [url, "-q", "-1", "-v", "ON_ERROR_STOP=1", "-f", join(dir, "load.sql")]);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function signIn(server, email) {
  const r = await call(server, "/auth/v1/token?grant_type=password", {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ email, password: "secret-pass-1" }),
  });
  return r.json.access_token;
}

writeFileSync(results, "");
for (const count of (process.env.COUNTS ?? "10000,100000").split(",").map(Number)) {
  const { data, emails } = await household(count);
  let check = null;
  if (count <= 10000) {
    const server = await start(data);
    const tokens = { a: await signIn(server, emails[0]), b: await signIn(server, emails[1]) };
    await new Promise((r) => setTimeout(r, 1500)); // the jobs' first runs
    const before = await recordAnswers(server, tokens, months, { pageSize: 500 });
    await server.stop();
    check = { tokens, before };
  }
  const moves = [];
  const loads = [];
  for (let i = 0; i < runs; i++) {
    const move = migrate(data);
    moves.push(move.ms);
    if (check && i === 0) {
      const server = await start(data, ["--database", move.url]);
      const after = await recordAnswers(server, check.tokens, months, { pageSize: 500 });
      await server.stop();
      for (const [key, answer] of check.before) {
        assert.match(answer, /^200 /, key);
        assert.equal(after.get(key), answer, key);
      }
      console.log(`${count} entries: ${check.before.size} answers byte-identical after the move`);
    }
    loads.push(bulkLoad(data));
  }
  const name = `${count / 1000}k`;
  console.log(
    `${count} entries: migrate ${moves.map((x) => x.toFixed(0)).join(", ")} ms; ` +
      `sqlite3 CSV + psql \\copy ${loads.map((x) => x.toFixed(0)).join(", ")} ms`,
  );
  appendFileSync(results, `migrate-${name}-ms ${median(moves).toFixed(0)} ms\n`);
  appendFileSync(results, `copy-${name}-ms ${median(loads).toFixed(0)} ms\n`);
  rmSync(data, { recursive: true, force: true });
}
