// The operator's commands (`bilvaro-server accounts …`, `bilvaro-server migrations status`),
// run as an operator runs them: the real program beside a serving server, on the same data
// folder or PostgreSQL database, on both engines.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHmac, randomUUID } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  accountApi,
  bearerApi,
  call,
  engines,
  jsonHeaders,
  ownDatabase,
  runCommand,
  serverBin,
  startGoogle,
  startServer,
  uniqueEmail,
} from "./harness.mjs";

const googleClientId = "bilvaro-operator.apps.googleusercontent.com";
const password = "secret-pass-1";

/** Columns a terminal gives `text`: two for Hangul syllables, one for anything else. */
const columns = (text) => [...text].reduce((n, ch) => n + (/[\uac00-\ud7a3]/.test(ch) ? 2 : 1), 0);

const isoSeconds = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/;

function signIn(server, email) {
  return call(server, "/auth/v1/token?grant_type=password", {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ email, password }),
  });
}

function refresh(server, refreshToken) {
  return call(server, "/auth/v1/token?grant_type=refresh_token", {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ refresh_token: refreshToken }),
  });
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`operator commands on ${engine.name}`, { skip }, () => {
    let server;
    let google;
    let database; // --database URL on PostgreSQL (a database of this suite's own), else nothing
    let where; // the settings that name this server's data: --data, and --database on PostgreSQL

    /** Runs `bilvaro-server ARGS` on this server's data, the settings after the command. */
    const command = (...args) => runCommand([...args, ...where]);
    const listed = async () => {
      const r = await command("accounts", "list", "--json");
      assert.equal(r.code, 0, r.stderr);
      return JSON.parse(r.stdout);
    };

    before(async () => {
      assert.ok(engine.args, "BILVARO_TEST_DATABASE_URL must be set for PostgreSQL");
      google = await startGoogle(googleClientId);
      database = ownDatabase(engine.args, "operator");
      server = await startServer({
        args: [
          ...database,
          "--google-client-id",
          googleClientId,
          "--google-jwks-url",
          google.jwksUrl,
        ],
      });
      where = ["--data", server.data, ...database];
    });

    after(async () => {
      await server?.stop();
      server?.cleanup();
      await google?.close();
    });

    test("accounts list shows every account with its household, as a table and as JSON", async () => {
      const before = (await listed()).length;
      const a = await accountApi(server, { email: uniqueEmail("list-a") });
      const household = await a.api("POST", "/household", {
        name: "우리집",
        timezone: "Asia/Seoul",
      });
      assert.equal((await signIn(server, a.email)).status, 200);
      const b = await accountApi(server, { email: uniqueEmail("list-b") });

      const all = await listed();
      assert.equal(all.length, before + 2);
      const byId = new Map(all.map((x) => [x.id, x]));
      const rowA = byId.get(a.id);
      assert.deepEqual(
        { email: rowA.email, household: rowA.household, disabled: rowA.disabled },
        { email: a.email, household: { id: household.id, name: "우리집" }, disabled: false },
      );
      assert.equal(rowA.disabled_at, null);
      assert.match(rowA.created_at, isoSeconds);
      assert.match(rowA.last_sign_in_at, isoSeconds);
      assert.equal(byId.get(b.id).household, null);

      // The table: one line per account under a header, each column starting where its
      // heading does, also after a Korean household name.
      const table = await runCommand([
        "--data",
        server.data,
        ...where.slice(2),
        "accounts",
        "list",
      ]);
      assert.equal(table.code, 0, table.stderr);
      const lines = table.stdout.trimEnd().split("\n");
      assert.match(lines.at(-1), new RegExp(`^${all.length} accounts$`));
      const header = lines[0];
      const lineA = lines.find((l) => l.startsWith(a.id));
      assert.ok(lineA.includes(`우리집 (${household.id})`), lineA);
      const created = rowA.created_at;
      const at = (line, text) => columns(line.slice(0, line.indexOf(text)));
      assert.equal(at(lineA, created), at(header, "CREATED"));
      assert.equal(at(lineA, " no"), at(header, " DISABLED"));
      const lineB = lines.find((l) => l.startsWith(b.id));
      assert.equal(at(lineB, byId.get(b.id).created_at), at(header, "CREATED"));
    });

    test("a disabled account cannot sign in, refresh or use its tokens until it is enabled", async () => {
      const a = await accountApi(server, { email: uniqueEmail("disable") });
      const first = await signIn(server, a.email);
      await a.api("POST", "/household", { name: "잠긴 집", timezone: "Asia/Seoul" });
      const entry = await a.api("POST", "/entries", {
        kind: "expense",
        name: "장보기",
        amount: 12000,
        currency: "KRW",
        ownerId: null,
        date: new Date().toISOString().slice(0, 10),
      });
      // An account that also signs in with Google, through its linked identity.
      const rawNonce = randomUUID();
      const idToken = google.idToken({ email: a.email, sub: `g-${randomUUID()}`, rawNonce });
      const googleSignIn = () =>
        call(server, "/auth/v1/token?grant_type=id_token", {
          method: "POST",
          headers: jsonHeaders,
          body: JSON.stringify({ provider: "google", id_token: idToken, nonce: rawNonce }),
        });
      assert.equal((await googleSignIn()).status, 200);

      // Named by its e-mail as an operator may type it.
      const disabled = await command("accounts", "disable", `  ${a.email.toUpperCase()} `);
      assert.equal(disabled.code, 0, disabled.stderr);
      assert.match(disabled.stdout, /^disabled .*sessions have ended/);

      const me = await bearerApi(server, first.json.access_token)("GET", "/me");
      assert.equal(me.status, 401);
      assert.equal(me.json.error.code, "UNAUTHORIZED");
      for (const [what, attempt] of [
        ["password", () => signIn(server, a.email)],
        ["refresh", () => refresh(server, first.json.refresh_token)],
        ["google", googleSignIn],
      ]) {
        const r = await attempt();
        assert.equal(r.status, 400, what);
        assert.equal(r.json.error_code, "user_banned", what);
        assert.match(r.json.msg, /disabled/, what);
      }
      assert.equal((await listed()).find((x) => x.id === a.id).disabled, true);
      const again = await command("accounts", "disable", a.id);
      assert.equal(again.code, 0, again.stderr);
      assert.match(again.stdout, /already disabled; nothing changed/);

      const enabled = await command("accounts", "enable", a.id);
      assert.equal(enabled.code, 0, enabled.stderr);
      assert.match(enabled.stdout, /^enabled /);
      assert.match(
        (await command("accounts", "enable", a.email)).stdout,
        /not disabled; nothing changed/,
      );
      const back = await signIn(server, a.email);
      assert.equal(back.status, 200);
      // Its data is as it was; the sessions that were ended stay ended.
      const month = new Date().toISOString().slice(0, 7);
      const entries = await bearerApi(server, back.json.access_token)(
        "GET",
        `/entries?month=${month}`,
      );
      assert.deepEqual(
        entries.json.data.map((x) => x.id),
        [entry.id],
      );
      assert.equal(
        (await refresh(server, first.json.refresh_token)).json.error_code,
        "refresh_token_not_found",
      );
      assert.equal((await listed()).find((x) => x.id === a.id).disabled_at, null);
    });

    test("with an external authentication service, a disabled account's tokens count for nothing", async () => {
      const secret = `ext-${randomUUID()}-${randomUUID()}`;
      const issuer = "https://auth.external.test/auth/v1";
      const external = await startServer({
        args: [...database, "--external-auth", "--jwt-issuer", issuer],
        env: { BILVARO_JWT_SECRET: secret },
      });
      try {
        const b64 = (v) => Buffer.from(JSON.stringify(v)).toString("base64url");
        const now = Math.floor(Date.now() / 1000);
        const sub = randomUUID();
        const input = `${b64({ alg: "HS256", typ: "JWT" })}.${b64({
          iss: issuer,
          sub,
          aud: "authenticated",
          email: uniqueEmail("external"),
          role: "authenticated",
          session_id: randomUUID(),
          iat: now,
          exp: now + 3600,
        })}`;
        const token = `${input}.${createHmac("sha256", secret).update(input).digest("base64url")}`;
        const me = async () => (await bearerApi(external, token)("GET", "/me")).status;
        const on = (...args) => runCommand([...args, "--data", external.data, ...database]);
        assert.equal(await me(), 200, "the first call makes the account");
        assert.equal((await on("accounts", "disable", sub)).code, 0);
        assert.equal(await me(), 401);
        assert.equal((await on("accounts", "enable", sub)).code, 0);
        assert.equal(await me(), 200);
      } finally {
        await external.stop();
        external.cleanup();
      }
    });

    test("accounts delete tells what would go without --yes, and deletes as self-deletion does", async () => {
      const a = await accountApi(server, { email: uniqueEmail("shared-a") });
      const shared = await a.api("POST", "/household", { name: "함께", timezone: "Asia/Seoul" });
      const b = await accountApi(server, { email: uniqueEmail("shared-b") });
      await b.api("POST", "/household/join", { inviteCode: shared.inviteCode });
      const alone = await accountApi(server, { email: uniqueEmail("alone") });
      await alone.api("POST", "/household", { name: "혼자", timezone: "Asia/Seoul" });
      const before = await listed();

      const dryRuns = [
        [a.id, /household 함께 .*stays with its 1 other member\n/],
        [alone.email, /household 혼자 .*only member/],
      ];
      for (const [who, fate] of dryRuns) {
        const r = await command("accounts", "delete", who);
        assert.equal(r.code, 1);
        assert.match(r.stdout, fate);
        assert.match(r.stderr, /add --yes to delete/);
      }
      // Unknown accounts: every command refuses them and changes nothing.
      for (const args of [
        ["disable", "nobody@example.com"],
        ["enable", randomUUID()],
        ["delete", "nobody@example.com", "--yes"],
        ["delete", randomUUID(), "--yes"],
      ]) {
        const r = await command("accounts", ...args);
        assert.equal(r.code, 1, args.join(" "));
        assert.match(r.stderr, /no account with id or e-mail/, args.join(" "));
        assert.equal(r.stdout, "", args.join(" "));
      }
      assert.deepEqual(await listed(), before);

      const deleted = await command("accounts", "delete", a.id, "--yes");
      assert.equal(deleted.code, 0, deleted.stderr);
      assert.match(deleted.stdout, /^deleted the account /);
      assert.equal((await command("accounts", "delete", alone.email, "--yes")).code, 0);

      const after = new Map((await listed()).map((x) => [x.id, x]));
      assert.ok(!after.has(a.id) && !after.has(alone.id));
      assert.deepEqual(after.get(b.id).household, { id: shared.id, name: "함께" });
      assert.equal((await bearerApi(server, a.token)("GET", "/me")).status, 401);
      const meB = await b.api("GET", "/me");
      assert.deepEqual(
        meB.household.members.map((m) => m.id),
        [b.id],
      );
    });

    test("--version answers at every level of the command line", async () => {
      const version = execFileSync(serverBin, ["--version"]).toString();
      assert.match(version, /^bilvaro-server \S+ \(commit \S+\)/);
      for (const args of [
        ["accounts", "--version"],
        ["accounts", "list", "--version"],
        ["accounts", "delete", "--version"],
        ["migrations", "status", "--version"],
      ]) {
        const r = await runCommand(args);
        assert.deepEqual([r.code, r.stdout], [0, version], args.join(" "));
      }
    });
  });

  describe(`migrations status on ${engine.name}`, { skip }, () => {
    const folders = [];
    after(() => {
      for (const f of folders) rmSync(f, { recursive: true, force: true });
    });

    test("reports a new database all pending without applying, then what a start applied", async () => {
      const data = mkdtempSync(join(tmpdir(), "bilvaro-migrations-"));
      folders.push(data);
      const database = ownDatabase(engine.args, "migrations");
      const args = ["--data", data, ...database];
      const status = async () => {
        const r = await runCommand(["migrations", "status", ...args]);
        assert.equal(r.code, 0, r.stderr);
        return r.stdout.trimEnd().split("\n");
      };

      const fresh = await status();
      const versions = fresh.slice(0, -1);
      assert.ok(versions.length >= 7);
      assert.deepEqual(
        versions,
        versions.map((_, i) => `migration ${i + 1}: pending`),
      );
      assert.equal(
        fresh.at(-1),
        `the next start of the server applies ${versions.length} pending migrations`,
      );
      assert.deepEqual(await status(), fresh, "looking applied nothing");

      const server = await startServer({ args: database, data });
      await server.stop();
      const migrated = await status();
      assert.equal(migrated.length, fresh.length);
      for (const [i, line] of migrated.slice(0, -1).entries()) {
        assert.match(
          line,
          new RegExp(`^migration ${i + 1}: applied at ${isoSeconds.source.slice(1)}`),
        );
      }
      assert.equal(migrated.at(-1), "the schema is up to date");

      // A database the latest migration has not reached yet.
      const forget =
        "DELETE FROM schema_migrations WHERE version = (SELECT MAX(version) FROM schema_migrations)";
      const at = args.indexOf("--database");
      if (at < 0) execFileSync("sqlite3", [join(data, "bilvaro.db"), forget]);
      else execFileSync("psql", [args[at + 1], "-q", "-c", forget]);
      const behind = await status();
      assert.equal(behind.at(-2), `migration ${versions.length}: pending`);
      assert.equal(behind.at(-1), "the next start of the server applies 1 pending migration");
    });
  });
}
