// A server killed with SIGKILL in the middle of a burst of sign-ups loses no account
// whose sign-up it had answered; its signing key survives too. A server stopped with
// SIGTERM answers what it is handling before it exits.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { get as httpGet } from "node:http";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { call, engines, jsonHeaders, startServer, startSmtpSink, uniqueEmail } from "./harness.mjs";

const password = "durable-secret";

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`durability on ${engine.name}`, { skip }, () => {
    test("every answered sign-up survives SIGKILL", async () => {
      assert.ok(engine.args, "BILVARO_TEST_DATABASE_URL must be set for PostgreSQL");
      const data = mkdtempSync(join(tmpdir(), "bilvaro-durable-"));
      // The address changes on restart; a fixed issuer keeps old tokens valid.
      const args = [...engine.args, "--jwt-issuer", "http://bilvaro.test/auth/v1"];
      try {
        const first = await startServer({ args, data });
        const answered = [];
        let killed = false;
        const worker = async () => {
          while (!killed) {
            const email = uniqueEmail("burst");
            try {
              const r = await call(first, "/auth/v1/signup", {
                method: "POST",
                headers: jsonHeaders,
                body: JSON.stringify({ email, password }),
              });
              if (r.status === 200 && r.json?.access_token) {
                answered.push({ email, token: r.json.access_token });
              }
            } catch {
              // Requests cut by the kill have no answer, so they promise nothing.
            }
          }
        };
        const workers = Array.from({ length: 12 }, worker);
        while (answered.length < 40) await new Promise((r) => setTimeout(r, 5));
        first.child.kill("SIGKILL");
        const { signal } = await first.exited;
        killed = true;
        await Promise.all(workers);
        assert.equal(signal, "SIGKILL");

        const second = await startServer({ args, data });
        try {
          const lost = [];
          for (const { email } of answered) {
            const r = await call(second, "/auth/v1/token?grant_type=password", {
              method: "POST",
              headers: jsonHeaders,
              body: JSON.stringify({ email, password }),
            });
            if (r.status !== 200) lost.push(email);
          }
          assert.deepEqual(lost, [], `${answered.length} answered sign-ups, none lost`);
          // The signing key was kept: tokens issued before the kill still verify.
          const me = await call(second, "/api/v2/me", {
            headers: { authorization: `Bearer ${answered[0].token}` },
          });
          assert.equal(me.status, 200);
        } finally {
          await second.stop();
        }
      } finally {
        rmSync(data, { recursive: true, force: true });
      }
    });
  });
}

describe("connection limits", () => {
  test("a client too slow to send its request is cut off and others are served", async () => {
    const server = await startServer({ args: ["--timeout", "1"] });
    try {
      const { hostname, port } = new URL(server.url);
      const socket = connect(Number(port), hostname);
      const closed = new Promise((done) => socket.on("close", done));
      socket.on("error", () => {});
      socket.write("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
      const started = Date.now();
      assert.equal(await freshConnectionStatus(server, "/healthz"), 200, "served meanwhile");
      await closed;
      const waited = Date.now() - started;
      assert.ok(waited >= 900, `closed after ${waited} ms, not before the timeout`);
      assert.equal(await freshConnectionStatus(server, "/healthz"), 200);
    } finally {
      await server.stop();
      server.cleanup();
    }
  });
});

/**
 * The status of a GET on a connection of its own. With a one-second timeout a pooled
 * keep-alive connection may be closed by the server just as it is reused, so these
 * checks never share one.
 */
function freshConnectionStatus(server, path) {
  return new Promise((resolve, reject) => {
    httpGet(`${server.url}${path}`, { agent: false }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on("error", reject);
  });
}

describe("graceful shutdown", () => {
  test("SIGTERM finishes the request in flight, closes idle connections and exits 0", async () => {
    const sink = await startSmtpSink({ hold: true });
    const server = await startServer({
      args: ["--smtp-url", sink.url, "--smtp-from", "no-reply@bilvaro.test"],
    });
    try {
      const idle = await openIdleConnection(server);
      // The sign-up is held inside the server while it sends its confirmation mail.
      const pending = call(server, "/auth/v1/signup", {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ email: uniqueEmail("inflight"), password }),
      });
      await sink.arrived;
      server.child.kill("SIGTERM");
      await new Promise((r) => setTimeout(r, 200));
      assert.equal(server.child.exitCode, null, "the server waits for the request in flight");
      await idle.closed; // idle keep-alive connections are closed at once
      sink.release();
      const answered = await pending;
      assert.equal(answered.status, 200);
      assert.equal(typeof answered.json.id, "string");
      const { code } = await server.exited;
      assert.equal(code, 0);
      assert.match(server.stdout(), /bilvaro-server stopped/);
      await assert.rejects(call(server, "/healthz"), "no longer accepting");
    } finally {
      sink.release();
      await server.stop();
      server.cleanup();
      await sink.close();
    }
  });
});

/** A keep-alive connection that has made one request and now sits idle. */
function openIdleConnection(server) {
  const { hostname, port } = new URL(server.url);
  return new Promise((ok, fail) => {
    const socket = connect(Number(port), hostname, () => {
      socket.write(`GET /healthz HTTP/1.1\r\nHost: ${hostname}\r\n\r\n`);
    });
    const closed = new Promise((done) => socket.on("close", done));
    socket.once("data", () => ok({ closed }));
    socket.on("error", fail);
  });
}
