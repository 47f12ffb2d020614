// Compressed answers, through the real server: /api/v2 answers in the coding the client
// accepts, decoding to exactly the plain answer, with their own entity tags and 304s; never
// under /auth/v1, whose answers carry tokens. On SQLite only: the coding does not depend on
// the engine.
import assert from "node:assert/strict";
import { request } from "node:http";
import { after, before, describe, test } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { accountApi, jsonHeaders, publishableKey, startServer, uniqueEmail } from "./harness.mjs";

/** A request whose answer is read as raw bytes, never decoded on the way. */
function raw(server, path, { method = "GET", headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = request(
      `${server.url}${path}`,
      { method, headers: { apikey: publishableKey, ...headers } },
      (res) => {
        const chunks = [];
        res.on("data", (c) => chunks.push(c));
        res.on("end", () =>
          resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }),
        );
        res.on("error", reject);
      },
    );
    req.on("error", reject);
    req.end(body);
  });
}

function decoded(res) {
  const coding = res.headers["content-encoding"];
  if (coding === "gzip") return gunzipSync(res.body);
  if (coding === "br") return brotliDecompressSync(res.body);
  assert.equal(coding, undefined);
  return res.body;
}

describe("compressed answers", () => {
  let server;
  let owner;
  const month = "/api/v2/entries?month=2026-11";
  const as = (headers = {}) => ({
    headers: { authorization: `Bearer ${owner.token}`, ...headers },
  });

  before(async () => {
    server = await startServer();
    owner = await accountApi(server);
    await owner.api("POST", "/household", { name: "우리집", monthlyBudget: 2000000 });
    // 300 entries over November, ten at a time.
    for (let i = 0; i < 300; i += 10) {
      await Promise.all(
        Array.from({ length: 10 }, (_, k) =>
          owner.api("POST", "/entries", {
            kind: "expense",
            name: `가게 ${i + k}`,
            memo: (i + k) % 4 ? null : "메모",
            amount: 1000 + (i + k) * 37,
            currency: "KRW",
            ownerId: null,
            date: `2026-11-${String(((i + k) % 30) + 1).padStart(2, "0")}`,
          }),
        ),
      );
    }
  });
  after(() => server?.stop());

  test("a 300-entry month decodes to exactly the plain answer in each coding the client takes", async () => {
    const plain = await raw(server, month, as());
    assert.equal(plain.status, 200);
    assert.equal(plain.headers["content-encoding"], undefined);
    assert.equal(JSON.parse(plain.body).data.length, 300);
    assert.match(plain.headers.vary, /\bAccept-Encoding\b/);
    assert.match(plain.headers.vary, /\bOrigin\b/);
    const cases = [
      ["gzip", "gzip"],
      ["gzip, deflate, br, zstd", "br"],
      ["br;q=0.5, gzip", "gzip"],
      ["gzip;q=0, br;q=0", undefined],
      ["identity", undefined],
      ["deflate", undefined],
    ];
    for (const [accept, coding] of cases) {
      // Twice: the second is a remembered answer, handed out in the coding made the first time.
      const first = await raw(server, month, as({ "accept-encoding": accept }));
      const second = await raw(server, month, as({ "accept-encoding": accept }));
      for (const res of [first, second]) {
        assert.equal(res.status, 200, accept);
        assert.equal(res.headers["content-encoding"], coding, accept);
        assert.equal(Number(res.headers["content-length"]), res.body.length, accept);
        assert.ok(decoded(res).equals(plain.body), accept);
        assert.match(res.headers.vary, /\bAccept-Encoding\b/, accept);
        assert.equal(res.headers["cache-control"], "no-store");
        const suffix = coding ? `-${coding}` : "";
        assert.equal(res.headers.etag, plain.headers.etag.replace(/"$/, `${suffix}"`), accept);
      }
      assert.ok(first.body.equals(second.body), accept);
      if (coding)
        assert.ok(first.body.length < plain.body.length / 4, `${accept}: ${first.body.length}`);
    }
    // HEAD tells the length of what GET sends, in the same coding.
    const br = await raw(server, month, as({ "accept-encoding": "br" }));
    const head = await raw(server, month, { method: "HEAD", ...as({ "accept-encoding": "br" }) });
    assert.equal(head.headers["content-encoding"], "br");
    assert.equal(Number(head.headers["content-length"]), br.body.length);
    assert.equal(head.headers.etag, br.headers.etag);
    assert.equal(head.body.length, 0);
  });

  test("an answer not remembered is compressed per request, small ones are left as they are", async () => {
    const categories = await raw(server, "/api/v2/categories", as());
    const gzip = await raw(server, "/api/v2/categories", as({ "accept-encoding": "gzip" }));
    assert.ok(categories.body.length >= 1024, `${categories.body.length} bytes`);
    assert.equal(gzip.headers["content-encoding"], "gzip");
    assert.ok(decoded(gzip).equals(categories.body));
    assert.equal(gzip.headers.etag, categories.headers.etag.replace(/"$/, '-gzip"'));
    const me = await raw(server, "/api/v2/me", as({ "accept-encoding": "gzip, br" }));
    assert.equal(me.status, 200);
    assert.ok(me.body.length < 1024);
    assert.equal(me.headers["content-encoding"], undefined);
    assert.match(me.headers.vary, /\bAccept-Encoding\b/);
  });

  test("If-None-Match with either representation's tag answers 304 until the month changes", async () => {
    const plain = await raw(server, month, as());
    const gzip = await raw(server, month, as({ "accept-encoding": "gzip" }));
    assert.notEqual(plain.headers.etag, gzip.headers.etag); // different bytes, different tags
    for (const held of [plain.headers.etag, gzip.headers.etag, `W/${gzip.headers.etag}`]) {
      const res = await raw(
        server,
        month,
        as({ "accept-encoding": "gzip", "if-none-match": held }),
      );
      assert.equal(res.status, 304, held);
      assert.equal(res.body.length, 0);
      assert.equal(res.headers.etag, gzip.headers.etag);
      assert.match(res.headers.vary, /\bAccept-Encoding\b/);
    }
    await owner.api("POST", "/entries", {
      kind: "expense",
      name: "새 가게",
      amount: 5000,
      currency: "KRW",
      ownerId: null,
      date: "2026-11-15",
    });
    const changed = await raw(
      server,
      month,
      as({ "accept-encoding": "gzip", "if-none-match": gzip.headers.etag }),
    );
    assert.equal(changed.status, 200);
    assert.equal(JSON.parse(decoded(changed)).data.length, 301);
    assert.notEqual(changed.headers.etag, gzip.headers.etag);
  });

  test("/auth/v1 answers are never compressed", async () => {
    const email = uniqueEmail("plain");
    const body = JSON.stringify({ email, password: "secret-pass-1" });
    const headers = { ...jsonHeaders, "accept-encoding": "gzip, br" };
    const signup = await raw(server, "/auth/v1/signup", { method: "POST", headers, body });
    const signin = await raw(server, "/auth/v1/token?grant_type=password", {
      method: "POST",
      headers,
      body,
    });
    for (const res of [signup, signin]) {
      assert.equal(res.status, 200, res.body.toString());
      assert.equal(res.headers["content-encoding"], undefined);
      assert.ok(
        res.body.length >= 1024,
        `${res.body.length} bytes: large enough to be compressed elsewhere`,
      );
      assert.ok(JSON.parse(res.body).access_token);
    }
  });
});
