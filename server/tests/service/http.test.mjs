// The HTTP surface of the real server: routes see the path as received and decode each
// segment on its own, HEAD answers the Content-Length of GET, and the entry-list cache
// stays small under many distinct queries. What is tested here does not depend on the
// database engine, so it runs on SQLite only.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  call,
  jsonHeaders,
  makeClient,
  outputMatching,
  publishableKey,
  rawExchange,
  startServer,
  uniqueEmail,
} from "./harness.mjs";

/** A new account with a household; `api(method, path, body)` calls /api/v2 as it. */
async function householder(server) {
  const { client } = makeClient(server);
  const { data, error } = await client.signUp({
    email: uniqueEmail("http"),
    password: "secret-pass-1",
  });
  assert.equal(error, null);
  const headers = { authorization: `Bearer ${data.session.access_token}` };
  const api = (method, path, body) =>
    call(server, `/api/v2${path}`, {
      method,
      headers: body === undefined ? headers : { ...headers, ...jsonHeaders },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  const h = await api("POST", "/household", { name: "우리집" });
  assert.equal(h.status, 200, h.text);
  return { api, headers, household: h.json.data };
}

function residentKiB(server) {
  const status = readFileSync(`/proc/${server.child.pid}/status`, "utf8");
  return Number(status.match(/VmRSS:\s+(\d+) kB/)[1]);
}

describe("the HTTP surface on SQLite", () => {
  let server;
  let site;
  before(async () => {
    site = mkdtempSync(join(tmpdir(), "bilvaro-site-"));
    writeFileSync(join(site, "index.html"), "<!doctype html><script>1</script><p>home</p>");
    writeFileSync(join(site, "login.html"), "<!doctype html><p>sign in</p>");
    server = await startServer({ args: ["--site", site] });
  });
  after(async () => {
    await server?.stop();
    server?.cleanup();
    rmSync(site, { recursive: true, force: true });
  });

  test("routes split the path first and decode each segment after", async () => {
    const { api, headers, household } = await householder(server);
    // An encoded "/" joins no route: this is no API address.
    const joined = await call(server, "/api%2Fv2/me", { headers });
    assert.equal(joined.status, 404, joined.text);
    assert.equal(joined.json, null, joined.text);
    assert.equal((await api("GET", "/me")).status, 200);

    // An action id holding "/" is one segment, and can be marked done.
    const briefing = randomUUID();
    execFileSync("sqlite3", [join(server.data, "bilvaro.db")], {
      input: `INSERT INTO briefings (id, household_id, user_id, kind, label, written_at, paragraphs) VALUES ('${briefing}', '${household.id}', NULL, 'week', '주간', 5000000, '[]');
INSERT INTO briefing_actions (briefing_id, household_id, id, position, icon, text, cta, is_primary, kind, payload) VALUES ('${briefing}', '${household.id}', 'budget/cafe', 0, 'cafe', '카페 예산', '정하기', 1, 'openFixed', NULL);`,
    });
    const done = await api(
      "POST",
      `/briefings/${briefing}/actions/${encodeURIComponent("budget/cafe")}/done`,
      {},
    );
    assert.equal(done.status, 200, done.text);
    assert.deepEqual(
      done.json.data.actions.map((a) => [a.id, a.done]),
      [["budget/cafe", true]],
    );
    // Split as two segments it names no route.
    const split = await api("POST", `/briefings/${briefing}/actions/budget/cafe/done`, {});
    assert.equal(split.status, 404, split.text);
  });

  test("HEAD answers the Content-Length of GET, without a body", async () => {
    const { headers } = await householder(server);
    for (const [path, with_] of [
      ["/api/v2/me", headers],
      ["/api/v2/entries?month=2026-11", headers],
      ["/", {}],
      ["/login", {}],
      ["/auth/v1/.well-known/jwks.json", {}],
    ]) {
      const got = await call(server, path, { headers: with_ });
      const head = await call(server, path, { method: "HEAD", headers: with_ });
      assert.equal(got.status, 200, `${path}: ${got.text}`);
      assert.equal(head.status, 200, path);
      assert.equal(head.text, "", path);
      assert.equal(
        head.headers.get("content-length"),
        String(Buffer.byteLength(got.text)),
        `${path}: HEAD and GET differ`,
      );
    }
  });

  test("the entry-list cache stays small under many distinct queries", async () => {
    const { api } = await householder(server);
    const salary = { kind: "income", name: "월급", amount: 3_000_000, date: "2026-11-25" };
    const saved = await api("POST", "/entries", salary);
    assert.equal(saved.status, 200, saved.text);
    // Each query differs by an unknown, padded parameter; the list they ask for is one.
    const pad = "a".repeat(12_000);
    const ask = async (from, count) => {
      const workers = Array.from({ length: 8 }, async (_, w) => {
        for (let i = from + w; i < from + count; i += 8) {
          const r = await api("GET", `/entries?month=2026-11&pad=${i}${pad}`);
          assert.equal(r.status, 200, r.text);
          assert.equal(r.json.data.length, 1);
        }
      });
      await Promise.all(workers);
    };
    await ask(0, 200); // the server's buffers and pools reach their working size
    const before = residentKiB(server);
    await ask(200, 3_000);
    const grown = residentKiB(server) - before;
    // Keyed by the raw query, 3,000 keys of 12 kB would hold about 36 MiB.
    assert.ok(grown < 12 * 1024, `resident memory grew by ${grown} KiB`);
  });
});

// Every route the server serves, with the methods it serves and a path that reaches it: the
// endpoints the web interface calls, the authentication service's and the health checks.
const knownRoutes = [
  ["/healthz", "GET HEAD", "/healthz"],
  ["/readyz", "GET HEAD", "/readyz"],
  ["/auth/v1/signup", "POST", "/auth/v1/signup"],
  ["/auth/v1/token", "POST", "/auth/v1/token?grant_type=password"],
  ["/auth/v1/user", "GET HEAD", "/auth/v1/user"],
  ["/auth/v1/logout", "POST", "/auth/v1/logout"],
  ["/auth/v1/verify", "GET HEAD", "/auth/v1/verify"],
  ["/auth/v1/reset", "POST", "/auth/v1/reset"],
  ["/auth/v1/health", "GET HEAD", "/auth/v1/health"],
  ["/auth/v1/.well-known/jwks.json", "GET HEAD", "/auth/v1/.well-known/jwks.json"],
  ["/api/v2/me", "GET HEAD PATCH DELETE", "/api/v2/me"],
  ["/api/v2/me/notification-prefs", "PATCH", "/api/v2/me/notification-prefs"],
  ["/api/v2/household", "POST PATCH", "/api/v2/household"],
  ["/api/v2/household/join", "POST", "/api/v2/household/join"],
  ["/api/v2/entries", "GET HEAD POST PATCH DELETE", "/api/v2/entries"],
  ["/api/v2/entries/restore", "POST", "/api/v2/entries/restore"],
  ["/api/v2/entries/presets", "GET HEAD", "/api/v2/entries/presets"],
  ["/api/v2/entries/{id}", "PATCH", `/api/v2/entries/${randomUUID()}`],
  ["/api/v2/months/{month}", "GET HEAD", "/api/v2/months/2026-11"],
  ["/api/v2/categories", "GET HEAD POST", "/api/v2/categories"],
  ["/api/v2/categories/order", "PUT", "/api/v2/categories/order"],
  ["/api/v2/categories/{id}", "PATCH DELETE", `/api/v2/categories/${randomUUID()}`],
  ["/api/v2/categories/{id}/merge", "POST", `/api/v2/categories/${randomUUID()}/merge`],
  ["/api/v2/fixed", "GET HEAD POST", "/api/v2/fixed"],
  ["/api/v2/fixed/{id}", "PATCH DELETE", `/api/v2/fixed/${randomUUID()}`],
  ["/api/v2/notifications", "GET HEAD", "/api/v2/notifications"],
  ["/api/v2/notifications/read", "POST", "/api/v2/notifications/read"],
  ["/api/v2/briefings", "GET HEAD", "/api/v2/briefings"],
  ["/api/v2/briefings/{id}/feedback", "POST", `/api/v2/briefings/${randomUUID()}/feedback`],
  [
    "/api/v2/briefings/{id}/actions/{actionId}/done",
    "POST",
    `/api/v2/briefings/${randomUUID()}/actions/${encodeURIComponent("budget/cafe")}/done`,
  ],
];

/** Request counts of a metrics page by "route method". */
function requestCounts(page) {
  const counts = new Map();
  for (const m of page.matchAll(
    /^bilvaro_http_requests_total\{route="([^"]*)",method="([^"]*)",status="\d+"\} (\d+)$/gm,
  )) {
    const key = `${m[1]} ${m[2]}`;
    counts.set(key, (counts.get(key) ?? 0) + Number(m[3]));
  }
  return counts;
}

describe("routes on SQLite", () => {
  let server;
  after(async () => {
    await server?.stop();
    server?.cleanup();
  });

  test("every route is counted under its own pattern; other methods answer 405 with Allow", async () => {
    server = await startServer({ args: ["--metrics-listen", "127.0.0.1:0"] });
    await outputMatching(server, /metrics on http:\/\/[\d.]+:\d+\/metrics/);
    const metricsUrl = server.stdout().match(/metrics on (http:\/\/[\d.]+:\d+\/metrics)/)[1];
    const { headers } = await householder(server);
    const authorised = { ...headers, apikey: publishableKey };
    const send = (method, path) =>
      call(server, path, {
        method,
        headers:
          method === "GET" || method === "HEAD" ? authorised : { ...authorised, ...jsonHeaders },
        body: method === "GET" || method === "HEAD" ? undefined : "{}",
      });
    const before = requestCounts(await (await fetch(metricsUrl)).text());
    const sent = new Map();
    const count = (route, method) => {
      const key = `${route} ${method}`;
      sent.set(key, (sent.get(key) ?? 0) + 1);
    };
    for (const [route, served, path] of knownRoutes) {
      const methods = served.split(" ");
      // Each method it serves reaches it (none is refused as not allowed), but the two that
      // would end this account or its session.
      for (const method of methods) {
        if ((route === "/api/v2/me" && method === "DELETE") || route === "/auth/v1/logout")
          continue;
        const r = await send(method, path);
        assert.notEqual(r.status, 405, `${method} ${path}: ${r.text}`);
        assert.notEqual(r.status, 401, `${method} ${path}: ${r.text}`);
        count(route, method);
      }
      const others = ["GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"].filter(
        (m) => !methods.includes(m) && !(m === "OPTIONS" && !route.endsWith("z")),
      );
      for (const method of others) {
        const r = await send(method, path);
        assert.equal(r.status, 405, `${method} ${path}: ${r.text}`);
        assert.equal(r.headers.get("allow"), methods.join(", "), `${method} ${path}`);
        count(route, method);
      }
    }
    // Requests are counted once their answer is written: wait until all have been.
    const expected = [...sent];
    const movedIn = (counts) =>
      expected.map(([key]) => [key, (counts.get(key) ?? 0) - (before.get(key) ?? 0)]);
    let after = new Map();
    for (let tries = 0; tries < 100; tries++) {
      after = requestCounts(await (await fetch(metricsUrl)).text());
      if (JSON.stringify(movedIn(after)) === JSON.stringify(expected)) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    assert.deepEqual(movedIn(after), expected);
    // None of them fell under a catch-all.
    for (const [key, n] of after) {
      if (key.startsWith("/api/v2/* ") || key.startsWith("/auth/v1/* ")) {
        assert.equal(n, before.get(key) ?? 0, key);
      }
    }
  });
});

describe("the log on SQLite", () => {
  const servers = [];
  after(async () => {
    for (const s of servers) {
      await s.stop();
      s.cleanup();
    }
  });

  test("every log line is UTF-8, whatever bytes a request's path carries", async () => {
    const strict = new TextDecoder("utf-8", { fatal: true });
    for (const format of ["json", "text"]) {
      const server = await startServer({ args: ["--log-format", format] });
      servers.push(server);
      const raw = [];
      server.child.stdout.on("data", (chunk) => raw.push(chunk));
      // Bytes that are no UTF-8: a stray byte, a lead byte without its follower, an
      // overlong "/", a surrogate and a sequence cut short at the end of the path.
      for (const path of [
        [0x2f, 0x63, 0x61, 0x66, 0xe9],
        [0x2f, 0xff, 0xfe, 0x2f, 0xc3, 0x28],
        [0x2f, 0x61, 0x70, 0x69, 0x2f, 0x76, 0x32, 0x2f, 0xc0, 0xaf, 0xed, 0xa0, 0x80, 0xe2, 0x82],
      ]) {
        const request = Buffer.concat([
          Buffer.from("GET "),
          Buffer.from(path),
          Buffer.from(" HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"),
        ]);
        const answer = await rawExchange(server, request);
        assert.match(answer, /^HTTP\/1\.1 4\d\d/, answer);
      }
      // The harness reads the output leniently: it sees the three lines either way.
      await outputMatching(server, /(\uFFFD[^\n]*\n[\s\S]*){3}/);
      await server.stop();
      const text = strict.decode(Buffer.concat(raw));
      const lines = text.trim().split("\n");
      const requests = lines.filter((l) => l.includes("\uFFFD"));
      assert.equal(requests.length, 3, text);
      if (format === "json") {
        for (const line of lines) JSON.parse(line);
        const paths = requests.map((l) => JSON.parse(l).path);
        assert.deepEqual(paths, [
          "/caf\uFFFD",
          "/\uFFFD\uFFFD/\uFFFD(",
          "/api/v2/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
        ]);
      }
    }
  });
});
