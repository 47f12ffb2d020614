// Password-reset links: the operator's `accounts reset-link` command issues them (printed, or
// mailed in the account's language) and POST /auth/v1/reset redeems them, on SQLite and on
// PostgreSQL, with the real program.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  accountApi,
  call,
  engines,
  jsonHeaders,
  makeClient,
  serverBin,
  startServer,
  startSmtpSink,
  uniqueEmail,
} from "./harness.mjs";

const site = "http://site.test";
const linkPattern = /^http:\/\/site\.test\/auth\/reset#token=([A-Za-z0-9_-]{43})$/;

/** Decodes a header's MIME encoded words (=?UTF-8?B?…?=), folded over several lines. */
function decodeHeader(value) {
  return value
    .replace(/\?=\s+=\?/g, "?==?")
    .replace(/=\?UTF-8\?B\?([^?]*)\?=/g, (_, b64) => Buffer.from(b64, "base64").toString("utf8"));
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`password-reset links on ${engine.name}`, { skip }, () => {
    let server;

    /**
     * Runs `bilvaro-server accounts reset-link …` on the server's database (without blocking,
     * so the SMTP sink of this process can answer it).
     */
    function resetLink(args, env = {}) {
      const child = spawn(
        serverBin,
        ["--data", server.data, ...engine.args, "accounts", "reset-link", ...args],
        { env: { PATH: process.env.PATH, ...env } },
      );
      let stdout = "";
      let stderr = "";
      child.stdout.on("data", (chunk) => {
        stdout += chunk;
      });
      child.stderr.on("data", (chunk) => {
        stderr += chunk;
      });
      return new Promise((done) => child.on("close", (code) => done({ code, stdout, stderr })));
    }

    /** Prints a link for `account` and returns its token. */
    async function issue(account, extra = []) {
      const r = await resetLink([account, "--site-url", `${site}/`, ...extra]);
      assert.equal(r.code, 0, r.stderr);
      const [link, expiry] = r.stdout.trim().split("\n");
      assert.match(link, linkPattern);
      assert.match(expiry, /^valid once, until \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
      return { token: link.match(linkPattern)[1], expires: Date.parse(expiry.slice(18)) };
    }

    /** Runs one SQL statement on the server's database; answers what it printed. */
    function sql(statement) {
      const at = engine.args.indexOf("--database");
      const out =
        at >= 0
          ? execFileSync("psql", [engine.args[at + 1], "-tA", "-c", statement])
          : execFileSync("sqlite3", [join(server.data, "bilvaro.db"), statement]);
      return String(out).trim();
    }
    const countResets = () => Number(sql("SELECT count(*) FROM password_resets"));

    const redeem = (body) =>
      call(server, "/auth/v1/reset", {
        method: "POST",
        headers: jsonHeaders,
        body: typeof body === "string" ? body : JSON.stringify(body),
      });
    const signIn = (email, password) =>
      call(server, "/auth/v1/token?grant_type=password", {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ email, password }),
      });

    before(async () => {
      assert.ok(engine.args, "BILVARO_TEST_DATABASE_URL must be set for PostgreSQL");
      server = await startServer({ args: engine.args });
    });

    after(async () => {
      await server.stop();
      server.cleanup();
    });

    test("a printed link sets a new password once and signs every device out", async () => {
      const { email, id } = await accountApi(server);
      const phone = makeClient(server);
      const laptop = makeClient(server);
      for (const device of [phone, laptop]) {
        const { error } = await device.client.signInWithPassword({
          email,
          password: "secret-pass-1",
        });
        assert.equal(error, null);
      }

      // Named by its address as typed at sign-in, in any case; the link lasts 24 hours.
      const before = Date.now();
      const { token, expires } = await issue(`  ${email.toUpperCase()} `);
      assert.ok(Math.abs(expires - (before + 24 * 3600 * 1000)) < 60_000);

      const r = await redeem({ token, password: "새 비밀번호예요" });
      assert.equal(r.status, 200, r.text);
      assert.deepEqual(r.json, {});

      assert.equal((await signIn(email, "secret-pass-1")).json.error_code, "invalid_credentials");
      const fresh = await signIn(email, "새 비밀번호예요");
      assert.equal(fresh.status, 200, fresh.text);
      assert.equal(fresh.json.user.id, id);

      // The sessions opened before the reset are over: their refresh tokens are refused.
      for (const device of [phone, laptop]) {
        const { data, error } = await device.client.refreshSession();
        assert.equal(data.session, null);
        assert.equal(error?.code, "refresh_token_not_found");
      }

      const again = await redeem({ token, password: "third-password" });
      assert.equal(again.status, 400);
      assert.equal(again.json.error_code, "reset_token_invalid");
      assert.equal((await signIn(email, "third-password")).status, 400);
      assert.ok(!server.stdout().includes(token), "the access log holds no reset token");
    });

    test("redeeming one link uses up the account's other links and wins a race; an id names the account too", async () => {
      const { email, id } = await accountApi(server);
      const first = await issue(email);
      const second = await issue(id);
      assert.equal((await redeem({ token: second.token, password: "password-two" })).status, 200);
      const r = await redeem({ token: first.token, password: "password-one" });
      assert.equal(r.json.error_code, "reset_token_invalid");
      assert.equal((await signIn(email, "password-two")).status, 200);

      // Two redemptions of one link at once: exactly one sets its password.
      const { token } = await issue(email);
      const raced = await Promise.all(
        ["raced-password-a", "raced-password-b"].map((password) => redeem({ token, password })),
      );
      assert.deepEqual(raced.map((r) => r.status).sort(), [200, 400]);
      const winner = raced[0].status === 200 ? "raced-password-a" : "raced-password-b";
      assert.equal((await signIn(email, winner)).status, 200);
    });

    test("an address never confirmed is confirmed by the link, and its pending sign-up goes", async () => {
      const { email, id } = await accountApi(server);
      // As a sign-up waiting for its mail link leaves the account: no password, not confirmed.
      sql(`UPDATE users SET password_hash = NULL, email_confirmed_at = NULL WHERE id = '${id}'`);
      sql(
        "INSERT INTO confirmations (token_hash, user_id, password_hash, redirect_to, expires_at) " +
          `VALUES ('pending-${id}', '${id}', 'x', '${site}', 4102444800)`,
      );
      const { token } = await issue(email);
      assert.equal((await redeem({ token, password: "now-confirmed" })).status, 200);
      const r = await signIn(email, "now-confirmed");
      assert.equal(r.status, 200, r.text);
      assert.ok(r.json.user.email_confirmed_at);
      assert.equal(sql(`SELECT count(*) FROM confirmations WHERE user_id = '${id}'`), "0");
    });

    test("refusals: weak password, unknown, expired and malformed, without the key", async () => {
      const { email } = await accountApi(server);
      const { token } = await issue(email);
      // Issued with the clock of a day long past: expired ever since.
      const old = await issue(email, ["--now", "2020-01-01T00:00:00Z"]);
      assert.equal(old.expires, Date.parse("2020-01-02T00:00:00Z"));

      const cases = [
        [{ token, password: "12345" }, 400, "weak_password"],
        [{ token, password: "다섯글자요" }, 400, "weak_password"], // five characters, 15 bytes
        [{ token }, 400, "weak_password"],
        [{ token: "x".repeat(43), password: "long-enough" }, 400, "reset_token_invalid"],
        [{ token: old.token, password: "long-enough" }, 400, "reset_token_invalid"],
        [{ password: "long-enough" }, 400, "validation_failed"],
        [{ token: 42, password: "long-enough" }, 400, "validation_failed"],
        ["{not json", 400, "bad_json"],
      ];
      for (const [body, status, code] of cases) {
        const r = await redeem(body);
        assert.equal(r.status, status, JSON.stringify(body));
        assert.equal(r.json.error_code, code, JSON.stringify(body));
      }
      const keyless = await fetch(`${server.url}/auth/v1/reset`, {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ token, password: "long-enough" }),
      });
      assert.equal(keyless.status, 401);

      // None of the refusals used the link up.
      assert.equal((await redeem({ token, password: "long-enough" })).status, 200);
      assert.equal((await signIn(email, "long-enough")).status, 200);
    });

    test("an unknown account, or --send without SMTP, fails with exit 1 and issues nothing", async () => {
      const count = countResets();
      for (const [args, message] of [
        [[uniqueEmail("nobody")], /no account with id or e-mail "nobody-/],
        [["00000000-0000-4000-8000-000000000000"], /no account with id or e-mail "0000/],
        [[uniqueEmail("nobody"), "--send"], /--send needs an SMTP server/],
      ]) {
        const r = await resetLink(args);
        assert.equal(r.code, 1, args.join(" "));
        assert.equal(r.stdout, "");
        assert.match(r.stderr, message);
        assert.equal(r.stderr.trim().split("\n").length, 1);
      }
      assert.equal(countResets(), count);
    });

    test("--send mails the link in the account's language", async () => {
      const sink = await startSmtpSink();
      try {
        const korean = await accountApi(server);
        const english = await accountApi(server);
        await english.api("PATCH", "/me", { locale: "en" });
        const smtp = { BILVARO_SMTP_URL: sink.url, BILVARO_SMTP_FROM: "noreply@bilvaro.test" };
        for (const [account, subject, phrase] of [
          [korean, "콩지 새 비밀번호 정하기", "24시간 안에 한 번"],
          [english, "Set a new BilVaro password", "It works once, within 24 hours"],
        ]) {
          const r = await resetLink([account.email, "--send", "--site-url", site], smtp);
          assert.equal(r.code, 0, r.stderr);
          assert.match(r.stdout, new RegExp(`^sent a password-reset link to ${account.email}`));
          const mail = sink.messages.at(-1);
          assert.ok(mail.to[0].includes(account.email));
          const headers = mail.data.slice(0, mail.data.indexOf("\n\n"));
          const subjectLine = headers.match(/^Subject: (.*(?:\n .*)*)/m)[1];
          assert.equal(decodeHeader(subjectLine), subject);
          assert.ok(mail.data.includes(phrase));
          const token = mail.data.match(/http:\/\/site\.test\/auth\/reset#token=([\w-]{43})/)[1];
          assert.equal((await redeem({ token, password: "mailed-password" })).status, 200);
          assert.equal((await signIn(account.email, "mailed-password")).status, 200);
        }
      } finally {
        await sink.close();
      }
    });
  });
}
