// What an operator relies on: the online backup of the SQLite database and its restore, the
// metrics page and the JSON log (on both engines), and several servers on one PostgreSQL
// database behaving as one: rate limits, entry lists, fixed-cost recording and briefings.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import {
  accountApi,
  call,
  engines,
  jsonHeaders,
  outputMatching,
  ownDatabase,
  postgresUrl,
  runCommand,
  serverBin,
  startServer,
  uniqueEmail,
} from "./harness.mjs";

const run = promisify(execFile);
const deployCheck = fileURLToPath(new URL("../../../deploy/check", import.meta.url));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(check, what, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(200);
  }
}

const expense = (name, date) => ({
  kind: "expense",
  name,
  amount: 1000,
  currency: "KRW",
  ownerId: null,
  date,
});

/** Servers stopped and folders removed once the suite ends. */
function cleanedUpAfter() {
  const folders = [];
  const running = [];
  after(async () => {
    for (const s of running) await s.stop();
    for (const f of folders) rmSync(f, { recursive: true, force: true });
  });
  return { folders, running };
}

// The first day of this month: a date every household's zone has reached.
const month = new Date().toISOString().slice(0, 7);
const day = `${month}-01`;

describe("backup and restore on SQLite", () => {
  const { folders, running } = cleanedUpAfter();

  test("a backup taken while entries are written restores every entry answered before it", async () => {
    const server = await startServer();
    running.push(server);
    folders.push(server.data);
    const { email, api } = await accountApi(server);
    await api("POST", "/household", { name: "백업 집", timezone: "Asia/Seoul" });

    // Entries written one after another, without pause, before, during and after the backup.
    const answered = []; // { name, at }
    const begun = []; // { name, at }
    let writing = true;
    const writer = (async () => {
      for (let i = 0; writing; i++) {
        const name = `기록 ${i}`;
        begun.push({ name, at: performance.now() });
        await api("POST", "/entries", expense(name, day));
        answered.push({ name, at: performance.now() });
      }
    })();
    await waitFor(() => answered.length >= 20, "entries before the backup");

    const out = mkdtempSync(join(tmpdir(), "bilvaro-backup-"));
    folders.push(out);
    const file = join(out, "bilvaro-backup.db");
    const backupStart = performance.now();
    const backup = await runCommand(["--data", server.data, "--backup", file]);
    const backupEnd = performance.now();
    await waitFor(() => answered.some((a) => a.at > backupEnd + 50), "entries after the backup");
    writing = false;
    await writer;
    assert.equal(backup.code, 0, backup.stderr);
    assert.match(backup.stdout, /^backed up .*bilvaro\.db to .*bilvaro-backup\.db$/m);

    assert.equal(statSync(file).mode & 0o777, 0o600);
    assert.deepEqual(
      [existsSync(`${file}-wal`), existsSync(`${file}-journal`)],
      [false, false],
      "the backup is one file",
    );
    const check = await run("sqlite3", [file, "PRAGMA integrity_check"]);
    assert.equal(check.stdout.trim(), "ok");

    // A second backup under the same name is refused and leaves the first as it was.
    const before = readFileSync(file);
    const again = await runCommand(["--data", server.data, "--backup", file]);
    assert.notEqual(again.code, 0);
    assert.match(again.stderr, /exists/);
    assert.ok(readFileSync(file).equals(before));

    // Restore: the file as bilvaro.db in a new data folder, and a server started there.
    const restored = mkdtempSync(join(tmpdir(), "bilvaro-restored-"));
    folders.push(restored);
    copyFileSync(file, join(restored, "bilvaro.db"));
    const second = await startServer({ data: restored });
    running.push(second);
    const back = await accountApi(second, { email, signIn: true });
    const names = new Set((await back.api("GET", `/entries?month=${month}`)).map((e) => e.name));
    const mustHave = answered.filter((a) => a.at < backupStart).map((a) => a.name);
    const cannotHave = begun.filter((b) => b.at > backupEnd).map((b) => b.name);
    assert.ok(mustHave.length >= 20 && cannotHave.length >= 1);
    assert.deepEqual(
      mustHave.filter((n) => !names.has(n)),
      [],
      "every entry answered before the backup began",
    );
    assert.deepEqual(
      cannotHave.filter((n) => names.has(n)),
      [],
      "no entry sent after the backup ended",
    );
  });

  test("a PostgreSQL server refuses --backup and points to pg_dump", async () => {
    const data = mkdtempSync(join(tmpdir(), "bilvaro-backup-pg-"));
    folders.push(data);
    const file = join(data, "never.db");
    const r = await runCommand([
      "--data",
      data,
      "--database",
      "postgresql://nobody@127.0.0.1:1/none",
      "--backup",
      file,
    ]);
    assert.notEqual(r.code, 0);
    assert.match(r.stderr, /pg_dump/);
    assert.equal(existsSync(file), false);
  });
});

describe("listen addresses", () => {
  const { folders } = cleanedUpAfter();

  test("a malformed --listen or --metrics-listen stops the server at once and says why", async () => {
    const data = mkdtempSync(join(tmpdir(), "bilvaro-listen-"));
    folders.push(data);
    for (const [flag, address] of [
      ["--listen", "127.0.0.1:"],
      ["--listen", ":-0"],
      ["--listen", "127.0.0.1:80x80"],
      ["--listen", "127.0.0.1:99999"],
      ["--metrics-listen", "127.0.0.1:-0"],
      ["--metrics-listen", "127.0.0.1:9x"],
    ]) {
      // A server that started anyway would never exit: the timeout ends it.
      const r = await runCommand(["--data", data, flag, address], { timeout: 10000 });
      assert.equal(r.code, 1, `${flag} ${address}: ${r.stdout}${r.stderr}`);
      assert.doesNotMatch(r.stdout, /listening on/, `${flag} ${address}`);
      assert.ok(
        r.stderr.includes(`${flag}: "${address}" is not HOST:PORT`),
        `${flag} ${address}: ${r.stderr}`,
      );
    }
    // A proxy named by its host name would never match a peer, silently.
    const proxy = await runCommand(["--data", data, "--trusted-proxy", "localhost"], {
      timeout: 10000,
    });
    assert.equal(proxy.code, 1, proxy.stdout);
    assert.match(proxy.stderr, /--trusted-proxy: "localhost" is not an IP address/);
  });
});

describe("settings", () => {
  const { folders, running } = cleanedUpAfter();

  test("--version prints the version and the commit built from, and exits 0", async () => {
    const r = await runCommand(["--version"], { timeout: 10000 });
    assert.equal(r.code, 0, r.stderr);
    const printed = r.stdout.match(/^bilvaro-server (\S+) \(commit ([0-9a-f]{7,40}|unknown)\)\n$/);
    assert.ok(printed, r.stdout);
    const root = new URL("../../../", import.meta.url);
    const { version } = JSON.parse(readFileSync(new URL("package.json", root), "utf8"));
    assert.equal(printed[1], version);
    // Built from this checkout: the commit is one of its own.
    const head = await run("git", ["-C", fileURLToPath(root), "rev-parse", "HEAD"]).catch(
      () => null,
    );
    if (head) {
      assert.notEqual(printed[2], "unknown");
      await run("git", ["-C", fileURLToPath(root), "cat-file", "-e", `${printed[2]}^{commit}`]);
    }
  });

  test("every setting has an environment variable; BILVARO_NO_ACCESS_LOG leaves requests out", async () => {
    const { stdout: help } = await run(serverBin, ["--help"]);
    const options = [...help.matchAll(/^ {2}(?:-\w,)?(--[\w-]+)(.*)$/gm)];
    assert.ok(options.length > 30, help);
    // The commands that do one thing and exit are set on the command line only.
    const commands = ["--help", "--version", "--import-rates", "--write-briefings", "--backup"];
    for (const [, flag, rest] of options) {
      if (commands.includes(flag)) continue;
      const variable = `BILVARO_${flag.slice(2).toUpperCase().replaceAll("-", "_")}`;
      const named = rest.match(/\(Env:(\w+)\)/)?.[1];
      assert.ok(named, `${flag} has no environment variable`);
      // Lists are named in the plural (BILVARO_CORS_ORIGINS), the database by its URL.
      const spellings = [
        variable,
        `${variable}S`,
        variable.replace(/Y$/, "IES"),
        `${variable}_URL`,
      ];
      assert.ok(spellings.includes(named), `${flag} is set by ${named}`);
    }

    for (const [value, logged] of [
      ["1", false],
      ["true", false],
      ["0", true],
    ]) {
      const server = await startServer({ env: { BILVARO_NO_ACCESS_LOG: value } });
      running.push(server);
      folders.push(server.data);
      assert.equal((await call(server, "/healthz")).status, 200);
      assert.equal((await call(server, "/readyz")).status, 200);
      await outputMatching(server, /GET \/readyz/, logged ? 5000 : 500);
      await server.stop();
      assert.equal(/"GET \/(healthz|readyz)"/.test(server.stdout()), logged, server.stdout());
    }
  });
});

describe("one-shot commands on PostgreSQL", {
  skip:
    !postgresUrl && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false,
}, () => {
  const { folders, running } = cleanedUpAfter();

  test("--write-briefings and a restart print no notice of PostgreSQL's", async () => {
    const args = ownDatabase(["--database", postgresUrl], "quiet");
    const first = await startServer({ args });
    folders.push(first.data);
    await first.stop();
    // The schema exists now: every statement that would create it again is skipped.
    const again = await startServer({ args, data: first.data });
    running.push(again);
    await again.stop();
    assert.doesNotMatch(again.stdout() + again.stderr(), /NOTICE/);
    for (let i = 0; i < 2; i++) {
      const r = await runCommand(["--data", first.data, ...args, "--write-briefings", "all"]);
      assert.equal(r.code, 0, r.stderr);
      assert.equal(`${r.stdout}${r.stderr}`, "wrote 0 briefings\n");
    }
  });
});

/** Samples of a Prometheus text page, checked line by line against the format. */
function parseMetrics(text) {
  const samples = new Map();
  const typed = new Set();
  for (const line of text.split("\n")) {
    if (line === "") continue;
    const type = line.match(/^# TYPE ([a-zA-Z_:][\w:]*) (counter|gauge|histogram)$/);
    if (type) {
      typed.add(type[1]);
      continue;
    }
    if (/^# HELP [a-zA-Z_:][\w:]* .+$/.test(line)) continue;
    const m = line.match(
      /^([a-zA-Z_:][\w:]*)(\{(?:[a-zA-Z_]\w*="(?:[^"\\\n]|\\.)*",?)*\})? (-?[\d.]+(?:e[+-]?\d+)?|\+Inf|NaN)$/,
    );
    assert.ok(m, `not a sample line: ${line}`);
    const family = m[1].replace(/_(bucket|sum|count)$/, "");
    assert.ok(typed.has(m[1]) || typed.has(family), `sample before its # TYPE: ${line}`);
    samples.set(m[1] + (m[2] ?? ""), Number(m[3]));
  }
  return samples;
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`metrics and the JSON log on ${engine.name}`, { skip }, () => {
    let server;
    after(async () => {
      await server?.stop();
      server?.cleanup();
    });

    test("the metrics page counts requests by route and status; the log keeps secrets out", async () => {
      // A database of its own: this server, not one of another suite, holds the jobs' leases.
      const args = engine.args?.length ? ownDatabase(engine.args, "metrics") : [];
      server = await startServer({
        args: [...args, "--metrics-listen", "127.0.0.1:0", "--log-format", "json"],
      });
      await outputMatching(server, /metrics on http:\/\/[\d.]+:\d+\/metrics/);
      const metricsUrl = server.stdout().match(/metrics on (http:\/\/[\d.]+:\d+\/metrics)/)[1];
      const scrape = async () => {
        const r = await fetch(metricsUrl);
        assert.equal(r.status, 200);
        assert.match(r.headers.get("content-type"), /^text\/plain; version=0\.0\.4/);
        return parseMetrics(await r.text());
      };
      const entries = (status) =>
        `bilvaro_http_requests_total{route="/api/v2/entries",method="GET",status="${status}"}`;
      const first = await scrape();

      const password = "never-logged-pass-77";
      const email = uniqueEmail("metrics");
      const signup = await call(server, "/auth/v1/signup", {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ email, password }),
      });
      assert.equal(signup.status, 200);
      const token = signup.json.access_token;
      const auth = { authorization: `Bearer ${token}` };
      const created = await call(server, "/api/v2/household", {
        method: "POST",
        headers: { ...auth, ...jsonHeaders },
        body: JSON.stringify({ name: "지표 집", timezone: "Asia/Seoul" }),
      });
      assert.equal(created.status, 200);
      const querySecret = "qs-secret-5f2e9a";
      for (let i = 0; i < 3; i++) {
        const r = await call(server, `/api/v2/entries?month=${month}&note=${querySecret}`, {
          headers: auth,
        });
        assert.equal(r.status, 200);
      }
      const unauthorised = await call(server, `/api/v2/entries?month=${month}`);
      assert.equal(unauthorised.status, 401);
      const unknownId = "0a6f1c52-7d1e-4c55-9d7b-3a1f0e9b2c44";
      const missing = await call(server, `/api/v2/entries/${unknownId}`, {
        method: "PATCH",
        headers: { ...auth, ...jsonHeaders },
        body: JSON.stringify({ name: "x" }),
      });
      assert.equal(missing.status, 404);
      await call(server, "/some/page-d41d8cd9");

      // Requests are counted (and logged) once their answer is written: all eight are in.
      const requestLines = () => server.stdout().match(/"message":"request"/g)?.length ?? 0;
      await waitFor(() => requestLines() >= 8, "the log of every request");
      const later = await scrape();
      const moved = (key) => (later.get(key) ?? 0) - (first.get(key) ?? 0);
      assert.equal(moved(entries(200)), 3);
      assert.equal(moved(entries(401)), 1);
      assert.equal(
        moved(
          'bilvaro_http_requests_total{route="/api/v2/entries/{id}",method="PATCH",status="404"}',
        ),
        1,
      );
      assert.equal(
        moved('bilvaro_http_requests_total{route="/auth/v1/signup",method="POST",status="200"}'),
        1,
      );
      // Raw paths never become labels: the id and the unknown page stand under patterns.
      const page = [...later.keys()].join("\n");
      assert.ok(!page.includes(unknownId) && !page.includes("d41d8cd9"));
      assert.ok(later.get('bilvaro_http_requests_total{route="site",method="GET",status="404"}'));

      // The histogram of a route: cumulative buckets ending in +Inf, which is its count.
      const route = 'route="/api/v2/entries"';
      const buckets = [...later.entries()].filter(([k]) =>
        k.startsWith(`bilvaro_http_request_duration_seconds_bucket{${route},`),
      );
      assert.ok(buckets.length >= 2);
      for (let i = 1; i < buckets.length; i++) assert.ok(buckets[i][1] >= buckets[i - 1][1]);
      const inf = later.get(`bilvaro_http_request_duration_seconds_bucket{${route},le="+Inf"}`);
      assert.equal(inf, later.get(`bilvaro_http_request_duration_seconds_count{${route}}`));
      assert.equal(inf, later.get(entries(200)) + later.get(entries(401)));
      assert.ok(later.get(`bilvaro_http_request_duration_seconds_sum{${route}}`) > 0);

      assert.ok(later.get("bilvaro_list_cache_keys") >= 1, "the month's list is remembered");
      assert.ok(later.get("bilvaro_list_cache_bytes") > 0);
      const idle = later.get('bilvaro_db_pool_connections{state="idle"}');
      const inUse = later.get('bilvaro_db_pool_connections{state="in_use"}');
      assert.equal(idle + inUse, engine.name === "SQLite" ? 4 : 8);
      assert.ok(later.has("bilvaro_db_pool_waits_total"));
      assert.ok(later.get('bilvaro_job_runs_total{job="auto-record"}') >= 1);
      assert.equal(later.get('bilvaro_job_failures_total{job="auto-record"}'), 0);
      assert.ok(
        later.get('bilvaro_job_last_success_timestamp_seconds{job="auto-record"}') >
          Date.now() / 1000 - 600,
      );
      // The metrics have their own address only.
      assert.equal((await call(server, "/metrics")).status, 404);

      // Every line of the log is a JSON object; requests carry their fields.
      const lines = server.stdout().trim().split("\n");
      const records = lines.map((l) => JSON.parse(l));
      for (const r of records) {
        assert.match(r.time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
        assert.ok(["info", "error"].includes(r.level) && typeof r.message === "string");
      }
      const listed = records.filter(
        (r) => r.message === "request" && r.route === "/api/v2/entries" && r.status === 200,
      );
      assert.equal(listed.length, 3);
      for (const r of listed) {
        assert.equal(r.method, "GET");
        assert.equal(r.path, "/api/v2/entries");
        assert.ok(typeof r.duration_ms === "number" && r.duration_ms >= 0);
      }
      const everything = server.stdout() + server.stderr();
      for (const secret of [password, token, signup.json.refresh_token, querySecret]) {
        assert.ok(!everything.includes(secret), "a secret or a query string reached the log");
      }
    });
  });
}

describe("two servers on one PostgreSQL database", {
  skip:
    !engines[1].args && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false,
}, () => {
  const { folders, running } = cleanedUpAfter();

  test("rate limits, entry lists, fixed-cost recording and briefings behave as with one", async () => {
    const args = ownDatabase(engines[1].args, "scaleout");
    // Monday 16 November 2026, noon in Seoul: the household begins, with a rent due on the
    // 12th; on Friday 11 December it has entries in November and in the week of 5 to 11
    // December, whose briefings fall due the next morning.
    const first = await startServer({ args: [...args, "--now", "2026-11-16T03:00:00Z"] });
    folders.push(first.data);
    const { email, api } = await accountApi(first);
    await api("POST", "/household", { name: "둘이 집", timezone: "Asia/Seoul" });
    await api("POST", "/entries", expense("장보기", "2026-11-16"));
    const rent = await api("POST", "/fixed", {
      name: "월세",
      amount: 500000,
      currency: "KRW",
      frequency: "monthly",
      day: 12,
      ownerId: null,
      categoryId: null,
      autoRecord: true,
    });
    assert.equal(rent.nextDate, "2026-12-12");
    await first.stop();
    const friday = await startServer({
      data: first.data,
      args: [...args, "--now", "2026-12-11T03:00:00Z"],
    });
    const late = await accountApi(friday, { email, signIn: true });
    await late.api("POST", "/entries", expense("외식", "2026-12-07"));
    await friday.stop();

    // Saturday 12 December, 09:30 in Seoul: two servers, each with its own data folder holding
    // the same signing key, both running the jobs every second.
    const second = mkdtempSync(join(tmpdir(), "bilvaro-scaleout-"));
    folders.push(second);
    copyFileSync(join(first.data, "jwt-es256.pem"), join(second, "jwt-es256.pem"));
    const shared = [
      ...args,
      "--now",
      "2026-12-12T00:30:00Z",
      "--auto-record-interval",
      "1",
      "--notices-interval",
      "1",
      "--rate-signin",
      "6",
    ];
    const [a, b] = await Promise.all([
      startServer({ data: first.data, args: shared }),
      startServer({ data: second, args: shared }),
    ]);
    running.push(a, b);

    // Sign-ins from one address, alternating between the servers: six in five minutes in all,
    // not six on each.
    const signIn = (server) =>
      call(server, "/auth/v1/token?grant_type=password", {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ email, password: "secret-pass-1" }),
      });
    const statuses = [];
    const sessions = new Map();
    for (const server of [a, b, a, b, a, b, a, b]) {
      const r = await signIn(server);
      statuses.push(r.status);
      if (r.status === 200 && !sessions.has(server)) sessions.set(server, r.json);
    }
    assert.deepEqual(statuses, [200, 200, 200, 200, 200, 200, 429, 429]);

    const bearer = (server, session) => async (method, path, body) => {
      const r = await call(server, `/api/v2${path}`, {
        method,
        headers: {
          authorization: `Bearer ${session.access_token}`,
          ...(body ? jsonHeaders : {}),
        },
        body: body ? JSON.stringify(body) : undefined,
      });
      assert.equal(r.json?.success, true, `${method} ${path}: ${r.status} ${r.text}`);
      return r.json.data;
    };
    const onA = bearer(a, sessions.get(a));
    const onB = bearer(b, sessions.get(b));

    // B remembers the month's list; a write through A shows in B's very next list.
    const names = async () => (await onB("GET", "/entries?month=2026-12")).map((e) => e.name);
    assert.ok((await names()).includes("외식"));
    assert.deepEqual(await names(), await names());
    const added = await onA("POST", "/entries", expense("택시", "2026-12-11"));
    assert.ok((await names()).includes("택시"));
    await onA("PATCH", `/entries/${added.id}`, { name: "버스" });
    const now = await names();
    assert.ok(now.includes("버스") && !now.includes("택시"));

    // Each job runs on one server at a time: the rent is recorded once, each briefing
    // written once, however many runs both servers make.
    const rents = async () =>
      (await onB("GET", "/entries?month=2026-12")).filter((e) => e.fixedId === rent.id);
    await waitFor(async () => (await rents()).length > 0, "the rent recorded");
    await waitFor(async () => (await onA("GET", "/briefings")).length >= 2, "the briefings");
    await sleep(3000); // several more runs of both jobs on both servers
    assert.deepEqual(
      (await rents()).map((e) => [e.date, e.amount]),
      [["2026-12-12", 500000]],
    );
    assert.deepEqual(
      (await onB("GET", "/briefings")).map((x) => x.kind),
      ["week", "month"],
    );
  });
});

test("the systemd units and the nginx site pass their tools' checks", async () => {
  // deploy/check exits non-zero on any error or warning; a missing tool is told as skipped.
  const { stdout } = await run(deployCheck);
  assert.match(stdout, /^systemd units: (ok|skipped .*)$/m);
  assert.match(stdout, /^nginx site: (ok|skipped .*)$/m);
});
