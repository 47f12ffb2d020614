// Moving a data folder from SQLite to PostgreSQL with `bilvaro-server migrate`: a small
// household pair with rows in every table is served on SQLite, copied, and served again on
// PostgreSQL with the same data folder (its signing key): every answer of the API is the same
// to the byte, and the tokens handed out before still work. A target holding other data is
// refused unchanged, a second run after success changes nothing, and a run that fails midway
// leaves the target empty for a run that succeeds.
import assert from "node:assert/strict";
import { execFile, execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import { promisify } from "node:util";
import { recordAnswers } from "./answers.mjs";
import {
  accountApi,
  call,
  jsonHeaders,
  postgresUrl,
  publishableKey,
  serverBin,
  startServer,
} from "./harness.mjs";

const run = promisify(execFile);
const issuer = "https://bilvaro.example/auth/v1";
const skip =
  !postgresUrl && !process.env.BILVARO_REQUIRE_POSTGRES
    ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
    : false;

/** A new, empty PostgreSQL database; its URL. */
function newDatabase(tag) {
  const name = `${tag}_${randomUUID().slice(0, 8)}`;
  execFileSync("psql", [postgresUrl, "-q", "-c", `CREATE DATABASE ${name}`]);
  const url = new URL(postgresUrl);
  url.pathname = `/${name}`;
  return url.toString();
}
const psql = (url, sql) => execFileSync("psql", [url, "-Atq", "-c", sql]).toString().trim();
const sqlite = (data, sql) => execFileSync("sqlite3", [join(data, "bilvaro.db"), sql]);

/** Runs `bilvaro-server ARGS`; resolves with { code, stdout, stderr } whatever the exit. */
const command = (args) =>
  run(serverBin, args).then(
    ({ stdout, stderr }) => ({ code: 0, stdout, stderr }),
    (e) => ({ code: e.code, stdout: e.stdout, stderr: e.stderr }),
  );
const migrate = (data, url) => command(["migrate", "--from", data, "--to", url]);

const copied = [
  "users",
  "identities",
  "sessions",
  "refresh_tokens",
  "households",
  "household_members",
  "categories",
  "fixed_costs",
  "entries",
  "notifications",
  "briefings",
  "briefing_actions",
  "fx_rates",
  "job_leases",
  "rate_buckets",
];
/** The rows of each copied table in the database at `url`. */
const counts = (url) =>
  Object.fromEntries(copied.map((t) => [t, Number(psql(url, `SELECT count(*) FROM ${t}`))]));

/** Signs in by password; the whole session (access and refresh token). */
async function signIn(server, email) {
  const r = await call(server, "/auth/v1/token?grant_type=password", {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ email, password: "secret-pass-1" }),
  });
  assert.equal(r.status, 200, r.text);
  return r.json;
}

describe("moving a data folder to PostgreSQL", { skip }, () => {
  const data = mkdtempSync(join(tmpdir(), "bilvaro-migrate-"));
  const running = [];
  const start = async (now, args = [], notices = "3600") => {
    const s = await startServer({
      data,
      // One issuer, as behind one public address: tokens name it and are checked against it.
      args: ["--now", now, "--notices-interval", notices, "--jwt-issuer", issuer, ...args],
    });
    running.push(s);
    return s;
  };
  after(async () => {
    for (const s of running) await s.stop();
    rmSync(data, { recursive: true, force: true });
  });
  // Monday 2 November 2026, noon in Seoul; then Saturday 12 December, when the briefings of the
  // week of 5 to 11 December and of November are written.
  const begin = "2026-11-02T03:00:00Z";
  const saturday = "2026-12-12T00:30:00Z";
  const months = ["2026-11", "2026-12"];
  let target;
  let before;
  let sessions;

  test("every answer is the same after the move, and signed-in sessions go on", async () => {
    let server = await start(begin, ["--auto-record-interval", "1"]);
    const a = await accountApi(server);
    await a.api("PATCH", "/me", { locale: "ko", name: "김하나" });
    const h = await a.api("POST", "/household", {
      name: "우리집",
      timezone: "Asia/Seoul",
      monthlyBudget: 1000000,
    });
    await a.api("PATCH", "/household", { savingGoal: 500000 });
    const b = await accountApi(server);
    await b.api("PATCH", "/me", { locale: "en" });
    await b.api("POST", "/household/join", { inviteCode: h.inviteCode });
    const [food, cafe] = (await a.api("GET", "/categories")).filter((c) => c.kind === "expense");
    await a.api("PATCH", `/categories/${food.id}`, { budget: 400000 });
    await a.api("PATCH", `/categories/${cafe.id}`, { budget: 0 });
    const cost = (over) => ({
      name: "월세",
      amount: 700000,
      currency: "KRW",
      frequency: "monthly",
      day: 2,
      ownerId: null,
      categoryId: null,
      autoRecord: true,
      ...over,
    });
    await a.api("POST", "/fixed", cost({}));
    await a.api(
      "POST",
      "/fixed",
      cost({ name: "구독", amount: 9.99, currency: "USD", day: 20, autoRecord: false }),
    );
    const spend = (who, over) =>
      who.api("POST", "/entries", {
        kind: "expense",
        name: "점심",
        currency: "KRW",
        ownerId: null,
        ...over,
      });
    await spend(a, { amount: 100000, date: "2026-11-10", categoryId: food.id, ownerId: a.id });
    await spend(b, { amount: 12.34, currency: "USD", date: "2026-11-12", categoryId: cafe.id });
    await spend(b, { amount: 980, currency: "JPY", date: "2026-11-20", memo: "" });
    await spend(a, { amount: 60000, date: "2026-11-28", memo: "한우 🐄", ownerId: b.id });
    await spend(a, { amount: 90000, date: "2026-12-05", categoryId: food.id });
    await spend(b, { amount: 23000, date: "2026-12-08", categoryId: null, name: "택시" });
    await spend(a, { kind: "income", name: "월급", amount: 3000000, date: "2026-12-10" });
    await spend(a, { kind: "saving", name: "적금", amount: 200000, date: "2026-12-10" });
    const gone = await spend(a, { amount: 5000, date: "2026-12-09", name: "지운 것" });
    await a.api("DELETE", "/entries", { ids: [gone.id] });
    const c = await accountApi(server);
    await c.api("POST", "/household", { name: "혼자", timezone: "Europe/Berlin", currency: "SGD" });
    await spend(c, { amount: 45.5, currency: "SGD", date: "2026-11-03" });
    await spend(c, { amount: 120000, date: "2026-12-07", name: "선물" });
    // The rent due today is recorded by the job.
    for (let i = 0; i < 100; i++) {
      const listed = await a.api("GET", "/entries?month=2026-11");
      if (listed.some((e) => e.fixedId)) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    await server.stop();
    await run(serverBin, ["--data", data, "--now", saturday, "--write-briefings", "all"]);
    // A Google identity beside c's password, as a Google sign-in would have added it.
    sqlite(
      data,
      `INSERT INTO identities VALUES ('google', '1170000000000', '${c.id}', '${c.email}', 1762052400)`,
    );
    // A rate bucket (kept in the database on PostgreSQL) with a fraction SQLite would round
    // when written as text.
    sqlite(
      data,
      "INSERT INTO rate_buckets VALUES ('signin', '127.0.0.1', 0.1 + 0.2, 1765500000.123456, 1)",
    );

    // The jobs write today's notices within a few runs; then the data stands still.
    server = await start(saturday, [], "1");
    sessions = {};
    for (const [name, who] of Object.entries({ a, b, c })) {
      sessions[name] = await signIn(server, who.email);
    }
    await new Promise((r) => setTimeout(r, 2500));
    const tokens = Object.fromEntries(
      Object.entries(sessions).map(([k, s]) => [k, s.access_token]),
    );
    before = await recordAnswers(server, tokens, months, { pageSize: 3 });
    await server.stop();

    target = newDatabase("migrate");
    const moved = await migrate(data, target);
    assert.equal(moved.code, 0, moved.stderr);
    assert.match(moved.stdout, /^copied \d+ rows in \d+ tables .* in \d+\.\d s;/);
    assert.match(moved.stdout, new RegExp(`--data ${data}`));
    assert.match(moved.stderr, /^copied entries +\d+ rows$/m);
    const rows = counts(target);
    // Run again after the success: nothing to do, and nothing done.
    const again = await migrate(data, target);
    assert.equal(again.code, 0, again.stderr);
    assert.match(again.stdout, /already holds exactly what .* holds; nothing was changed/);
    assert.deepEqual(counts(target), rows);
    for (const [table, n] of Object.entries(rows)) assert.ok(n > 0, `${table} was copied empty`);
    assert.equal(
      psql(
        target,
        "SELECT tokens = 0.3000000000000000444, updated_at = 1765500000.123456 FROM rate_buckets",
      ),
      "t|t",
    );

    server = await start(saturday, ["--database", target]);
    const afterMove = await recordAnswers(
      server,
      Object.fromEntries(Object.entries(sessions).map(([k, s]) => [k, s.access_token])),
      months,
      { pageSize: 3 },
    );
    assert.ok(before.size > 40, `only ${before.size} answers`);
    for (const [key, answer] of before) {
      assert.match(answer, /^200 /, key);
      assert.equal(afterMove.get(key), answer, key);
    }
    assert.deepEqual([...afterMove.keys()], [...before.keys()]);

    // A refresh token handed out on SQLite is taken once on PostgreSQL.
    const refreshed = await call(server, "/auth/v1/token?grant_type=refresh_token", {
      method: "POST",
      headers: { ...jsonHeaders, apikey: publishableKey },
      body: JSON.stringify({ refresh_token: sessions.b.refresh_token }),
    });
    assert.equal(refreshed.status, 200, refreshed.text);
    const user = await call(server, "/auth/v1/user", {
      headers: { authorization: `Bearer ${refreshed.json.access_token}` },
    });
    assert.equal(user.json.id, sessions.b.user.id);
    const reused = await call(server, "/auth/v1/token?grant_type=refresh_token", {
      method: "POST",
      headers: { ...jsonHeaders, apikey: publishableKey },
      body: JSON.stringify({ refresh_token: sessions.b.refresh_token }),
    });
    assert.equal(reused.status, 400, "a refresh token is taken once");
    await server.stop();
  });

  test("a target holding other data is refused and left as it was", async () => {
    assert.ok(target, "needs the moved database of the test before");
    const rows = counts(target);

    // Data of another kind: a rate the source does not have.
    const other = newDatabase("other");
    await command(["--data", data, "--database", other, "--write-briefings", "all"]);
    psql(
      other,
      "INSERT INTO fx_rates (currency, valid_on, per_usd) VALUES ('JPY', '1999-01-01', 1)",
    );
    const held = counts(other);
    const refused = await migrate(data, other);
    assert.equal(refused.code, 1);
    assert.match(refused.stderr, /target database is not empty \(table fx_rates has 1 row/);
    assert.deepEqual(counts(other), held);
    // The same for an earlier copy that the source has since outgrown.
    sqlite(data, "UPDATE users SET name = name || '!' WHERE rowid = 1");
    const outgrown = await migrate(data, target);
    assert.equal(outgrown.code, 1);
    assert.match(outgrown.stderr, /not empty .* does not hold this data folder's data/);
    assert.deepEqual(counts(target), rows);
  });

  test("a run that fails midway leaves the target empty, and the next run succeeds", async () => {
    const url = newDatabase("midway");
    await command(["--data", data, "--database", url, "--write-briefings", "all"]);
    const fresh = counts(url);
    assert.deepEqual(Object.values(fresh).filter(Boolean), [2], "only the job leases' rows");
    // Entries come after the accounts and households they refer to: one of them is refused.
    psql(url, "ALTER TABLE entries ADD CONSTRAINT no_taxi CHECK (name <> '택시')");
    const failed = await migrate(data, url);
    assert.equal(failed.code, 1);
    assert.match(failed.stderr, /copying entries: .*no_taxi.*the target was left as it was/s);
    assert.deepEqual(counts(url), fresh);

    psql(url, "ALTER TABLE entries DROP CONSTRAINT no_taxi");
    const retried = await migrate(data, url);
    assert.equal(retried.code, 0, retried.stderr);
    assert.equal(counts(url).entries, Number(sqlite(data, "SELECT count(*) FROM entries")));
  });
});
