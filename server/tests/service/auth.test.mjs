// The authentication service and the /api/v2 verifier, driven through the real
// @supabase/auth-js client against the real server, on SQLite and on PostgreSQL.
import assert from "node:assert/strict";
import { createHmac, randomBytes, randomUUID } from "node:crypto";
import { after, before, describe, test } from "node:test";
import {
  call,
  decodeJwt,
  engines,
  jsonHeaders,
  makeClient,
  outputMatching,
  ownDatabase,
  rawExchange,
  startGoogle,
  startServer,
  startSmtpSink,
  uniqueEmail,
} from "./harness.mjs";

const googleClientId = "bilvaro-test.apps.googleusercontent.com";
const siteOrigin = "http://site.test";

async function me(server, accessToken) {
  return call(server, "/api/v2/me", { headers: { authorization: `Bearer ${accessToken}` } });
}

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`authentication on ${engine.name}`, { skip }, () => {
    let server;
    let google;
    const secrets = []; // every token, code and password the tests saw

    before(async () => {
      assert.ok(engine.args, "BILVARO_TEST_DATABASE_URL must be set for PostgreSQL");
      google = await startGoogle(googleClientId);
      server = await startServer({
        args: [
          ...engine.args,
          "--google-client-id",
          googleClientId,
          "--google-jwks-url",
          google.jwksUrl,
          "--cors-origin",
          siteOrigin,
        ],
      });
    });

    after(async () => {
      const { code } = await server.stop("SIGTERM");
      assert.equal(code, 0, "SIGTERM ends the server cleanly");
      assert.match(server.stdout(), /bilvaro-server stopped/);
      for (const secret of secrets) {
        assert.ok(!server.stdout().includes(secret), "the access log holds no secret");
        assert.ok(!server.stderr().includes(secret), "the error log holds no secret");
      }
      server.cleanup();
      await google.close();
    });

    test("sign up, sign in, read the user, refresh and sign out through the client", async () => {
      const email = uniqueEmail("Kim");
      const password = `pw-${randomUUID()}`;
      secrets.push(password);
      const a = makeClient(server);
      const signedUp = await a.client.signUp({
        email: `  ${email.toUpperCase()} `,
        password,
        options: { emailRedirectTo: `${siteOrigin}/auth/callback` },
      });
      assert.equal(signedUp.error, null);
      assert.ok(signedUp.data.session, "confirmed at once: a session comes back");
      assert.equal(signedUp.data.user.email, email.toLowerCase());
      assert.ok(a.events.includes("SIGNED_IN"));
      assert.ok(a.storage.items.has("sb-bilvaro-auth-token"));
      const session = signedUp.data.session;
      secrets.push(session.access_token, session.refresh_token);

      // The access token carries the claims the web interface and the API rely on.
      const { header, payload } = decodeJwt(session.access_token);
      assert.equal(header.alg, "ES256");
      const jwks = await call(server, "/auth/v1/.well-known/jwks.json");
      assert.ok(jwks.json.keys.some((k) => k.kid === header.kid && k.kty === "EC" && !k.d));
      assert.equal(payload.sub, signedUp.data.user.id);
      assert.equal(payload.email, email.toLowerCase());
      assert.equal(payload.role, "authenticated");
      assert.equal(payload.app_metadata.provider, "email");
      assert.equal(payload.iss, `${server.url}/auth/v1`);
      assert.equal(payload.exp - payload.iat, 3600);
      assert.equal(typeof payload.session_id, "string");

      const user = await a.client.getUser();
      assert.equal(user.error, null);
      assert.equal(user.data.user.app_metadata.provider, "email");

      const account = await me(server, session.access_token);
      assert.equal(account.status, 200);
      assert.deepEqual(account.json, {
        success: true,
        data: {
          me: {
            id: payload.sub,
            email: email.toLowerCase(),
            // No name was given: the address's local part stands in.
            name: email.toLowerCase().split("@")[0],
            locale: "ko",
            timezone: "Asia/Seoul",
          },
          household: null,
          notificationPrefs: { partner: true, fixed: true, budget: true, briefing: true },
        },
      });

      // Password sign-in: wrong credentials are refused with 400.
      const b = makeClient(server);
      for (const [who, pw] of [
        [email, "wrong-password"],
        [uniqueEmail("nobody"), password],
      ]) {
        const refused = await b.client.signInWithPassword({ email: who, password: pw });
        assert.equal(refused.error?.status, 400);
        assert.equal(refused.error?.code, "invalid_credentials");
        assert.equal(refused.data.session, null);
      }
      const signedIn = await b.client.signInWithPassword({ email, password });
      assert.equal(signedIn.error, null);
      assert.equal(signedIn.data.user.id, payload.sub);
      assert.notEqual(
        decodeJwt(signedIn.data.session.access_token).payload.session_id,
        payload.session_id,
      );

      // Refresh rotates the refresh token.
      const refreshed = await a.client.refreshSession();
      assert.equal(refreshed.error, null);
      assert.notEqual(refreshed.data.session.refresh_token, session.refresh_token);
      assert.ok(a.events.includes("TOKEN_REFRESHED"));
      secrets.push(refreshed.data.session.refresh_token);
      assert.equal((await me(server, refreshed.data.session.access_token)).status, 200);

      // Presenting the old refresh token again revokes the whole session.
      const reuse = await call(server, "/auth/v1/token?grant_type=refresh_token", {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ refresh_token: session.refresh_token }),
      });
      assert.equal(reuse.status, 400);
      assert.equal(reuse.json.code, "refresh_token_already_used");
      const revoked = await me(server, refreshed.data.session.access_token);
      assert.equal(revoked.status, 401);
      assert.equal(revoked.json.success, false);
      assert.equal(revoked.json.error.code, "UNAUTHORIZED");
      const again = await a.client.refreshSession();
      assert.ok(again.error, "the rotated token died with its session");

      // The other session is untouched.
      assert.equal((await me(server, signedIn.data.session.access_token)).status, 200);
    });

    test("sign-out scopes: others, local and global", async () => {
      const email = uniqueEmail("scopes");
      const password = `pw-${randomUUID()}`;
      const first = makeClient(server);
      assert.equal((await first.client.signUp({ email, password })).error, null);
      const clients = [first];
      for (let i = 0; i < 3; i += 1) {
        const c = makeClient(server);
        assert.equal((await c.client.signInWithPassword({ email, password })).error, null);
        clients.push(c);
      }
      const token = async (c) => (await c.client.getSession()).data.session.access_token;
      const tokens = await Promise.all(clients.map(token));

      assert.equal((await clients[0].client.signOut({ scope: "others" })).error, null);
      assert.equal((await me(server, tokens[0])).status, 200);
      for (const t of tokens.slice(1)) assert.equal((await me(server, t)).status, 401);

      assert.equal((await clients[0].client.signOut({ scope: "local" })).error, null);
      assert.equal((await me(server, tokens[0])).status, 401);
      assert.equal((await clients[0].client.getSession()).data.session, null);
      assert.ok(clients[0].events.includes("SIGNED_OUT"));

      const fresh = [makeClient(server), makeClient(server)];
      for (const c of fresh) await c.client.signInWithPassword({ email, password });
      const freshTokens = await Promise.all(fresh.map(token));
      assert.equal((await fresh[0].client.signOut()).error, null); // global by default
      for (const t of freshTokens) assert.equal((await me(server, t)).status, 401);
    });

    test("Google ID tokens: good, linked by e-mail, and every kind of bad one", async () => {
      const client = makeClient(server);
      const email = uniqueEmail("google");
      const rawNonce = randomUUID();
      const sub = `g-${randomUUID()}`;
      const good = await client.client.signInWithIdToken({
        provider: "google",
        token: google.idToken({ email, sub, rawNonce }),
        nonce: rawNonce,
      });
      assert.equal(good.error, null);
      assert.equal(good.data.user.email, email);
      assert.equal(good.data.user.app_metadata.provider, "google");
      const userId = good.data.user.id;
      assert.equal(
        decodeJwt(good.data.session.access_token).payload.app_metadata.provider,
        "google",
      );
      assert.equal((await client.client.getUser()).data.user.app_metadata.provider, "google");

      const again = await makeClient(server).client.signInWithIdToken({
        provider: "google",
        token: google.idToken({ email, sub, rawNonce }),
        nonce: rawNonce,
      });
      assert.equal(again.data.user.id, userId, "the same Google identity, the same account");

      // A Google identity links to the account of the same verified e-mail.
      const pwEmail = uniqueEmail("linked");
      const pwUser = await makeClient(server).client.signUp({
        email: pwEmail,
        password: "secret-pw",
      });
      const linked = await makeClient(server).client.signInWithIdToken({
        provider: "google",
        token: google.idToken({ email: pwEmail, sub: `g-${randomUUID()}`, rawNonce }),
        nonce: rawNonce,
      });
      assert.equal(linked.error, null);
      assert.equal(linked.data.user.id, pwUser.data.user.id);
      assert.deepEqual([...linked.data.user.app_metadata.providers].sort(), ["email", "google"]);

      const now = Math.floor(Date.now() / 1000);
      const { generateKeyPairSync } = await import("node:crypto");
      const stranger = generateKeyPairSync("rsa", { modulusLength: 2048 }).privateKey;
      const bad = [
        [
          "wrong audience",
          google.idToken({ email, sub, rawNonce, claims: { aud: "someone-else" } }),
          rawNonce,
        ],
        ["wrong nonce", google.idToken({ email, sub, rawNonce }), "another-nonce"],
        ["no nonce sent", google.idToken({ email, sub, rawNonce }), undefined],
        [
          "expired",
          google.idToken({ email, sub, rawNonce, claims: { iat: now - 7200, exp: now - 3600 } }),
          rawNonce,
        ],
        [
          "wrong issuer",
          google.idToken({ email, sub, rawNonce, claims: { iss: "https://evil.test" } }),
          rawNonce,
        ],
        [
          "unverified e-mail",
          google.idToken({ email, sub: "x", rawNonce, claims: { email_verified: false } }),
          rawNonce,
        ],
        ["foreign key", google.idToken({ email, sub, rawNonce, key: stranger }), rawNonce],
        // Google's address passes the same check as a typed one.
        ...["kim lee@example.com", "kim@localhost", "<kim@example.com>", "kim@exa\r\nmple.com"].map(
          (odd) => [
            `e-mail ${JSON.stringify(odd)}`,
            google.idToken({ email: odd, sub: `g-${randomUUID()}`, rawNonce }),
            rawNonce,
          ],
        ),
      ];
      for (const [name, token, nonce] of bad) {
        const r = await makeClient(server).client.signInWithIdToken({
          provider: "google",
          token,
          nonce,
        });
        assert.equal(r.error?.status, 400, name);
        assert.equal(r.data.session, null, name);
      }
      const otherProvider = await makeClient(server).client.signInWithIdToken({
        provider: "apple",
        token: google.idToken({ email, sub, rawNonce }),
        nonce: rawNonce,
      });
      assert.equal(otherProvider.error?.status, 400);
      assert.equal(google.fetches, 1, "Google's keys are fetched once and cached");
    });

    test("bad input gets a clear 4xx in the client's error shape and the server keeps serving", async () => {
      const post = (path, body, headers = jsonHeaders) =>
        call(server, path, { method: "POST", headers, body });
      const cases = [
        [
          "malformed JSON",
          () => post("/auth/v1/token?grant_type=password", "{not json"),
          400,
          "bad_json",
        ],
        ["JSON that is not an object", () => post("/auth/v1/signup", "[1,2]"), 400, "bad_json"],
        [
          "wrong content type",
          () =>
            post("/auth/v1/signup", JSON.stringify({ email: "a@b.co", password: "x" }), {
              "content-type": "text/plain",
            }),
          415,
          "bad_content_type",
        ],
        [
          "oversized body",
          () =>
            post(
              "/auth/v1/signup",
              JSON.stringify({ email: "a@b.co", password: "x".repeat(200000) }),
            ),
          413,
          "request_too_large",
        ],
        [
          "unknown grant type",
          () => post("/auth/v1/token?grant_type=magic", "{}"),
          400,
          "unsupported_grant_type",
        ],
        ["no grant type", () => post("/auth/v1/token", "{}"), 400, "unsupported_grant_type"],
        [
          "missing password",
          () => post("/auth/v1/token?grant_type=password", JSON.stringify({ email: "a@b.co" })),
          400,
          "validation_failed",
        ],
        [
          "missing refresh token",
          () => post("/auth/v1/token?grant_type=refresh_token", "{}"),
          400,
          "validation_failed",
        ],
        [
          "field of the wrong type",
          () => post("/auth/v1/signup", JSON.stringify({ email: 7, password: "secret-pw" })),
          400,
          "validation_failed",
        ],
        [
          "very long e-mail",
          () =>
            post(
              "/auth/v1/signup",
              JSON.stringify({ email: `${"a".repeat(5000)}@b.co`, password: "secret-pw" }),
            ),
          400,
          "validation_failed",
        ],
        [
          "very long password",
          () =>
            post(
              "/auth/v1/signup",
              JSON.stringify({ email: uniqueEmail(), password: "p".repeat(5000) }),
            ),
          400,
          "validation_failed",
        ],
        [
          "invalid e-mail",
          () =>
            post(
              "/auth/v1/signup",
              JSON.stringify({ email: "not-an-address", password: "secret-pw" }),
            ),
          400,
          "validation_failed",
        ],
        [
          "short password",
          () =>
            post("/auth/v1/signup", JSON.stringify({ email: uniqueEmail(), password: "12345" })),
          422,
          "weak_password",
        ],
        [
          "invalid UTF-8",
          () =>
            post(
              "/auth/v1/signup",
              Buffer.from([0x7b, 0x22, 0x65, 0x22, 0x3a, 0x22, 0xc3, 0x28, 0x22, 0x7d]),
            ),
          400,
          "bad_json",
        ],
        [
          "plain challenge",
          () =>
            post(
              "/auth/v1/signup",
              JSON.stringify({
                email: uniqueEmail(),
                password: "secret-pw",
                code_challenge: "abc",
                code_challenge_method: "plain",
              }),
            ),
          400,
          "validation_failed",
        ],
        [
          "unknown code",
          () =>
            post(
              "/auth/v1/token?grant_type=pkce",
              JSON.stringify({ auth_code: randomUUID(), code_verifier: "v".repeat(50) }),
            ),
          400,
          "flow_state_not_found",
        ],
        [
          "no API key",
          () =>
            call(server, "/auth/v1/signup", {
              method: "POST",
              headers: { ...jsonHeaders, apikey: "wrong" },
              body: "{}",
            }),
          401,
          "no_api_key",
        ],
        ["no bearer token", () => call(server, "/auth/v1/user"), 401, "no_authorization"],
        [
          "garbage bearer token",
          () => call(server, "/auth/v1/user", { headers: { authorization: "Bearer a.b.c" } }),
          401,
          "bad_jwt",
        ],
        ["wrong method", () => call(server, "/auth/v1/signup"), 405, "method_not_allowed"],
        [
          "deeply nested JSON",
          () => post("/auth/v1/signup", `${"[".repeat(5000)}${"]".repeat(5000)}`),
          400,
          "bad_json",
        ],
        [
          "object where a string belongs",
          () =>
            post(
              "/auth/v1/token?grant_type=password",
              JSON.stringify({ email: { $ne: "" }, password: ["x"] }),
            ),
          400,
          "validation_failed",
        ],
      ];
      for (const [name, send, status, code] of cases) {
        const r = await send();
        assert.equal(r.status, status, `${name}: ${r.text}`);
        assert.equal(r.json?.code, code, name);
        assert.equal(typeof r.json?.msg, "string", name);
        assert.equal(r.headers.get("x-supabase-api-version"), "2024-01-01", name);
      }
      const weak = await post(
        "/auth/v1/signup",
        JSON.stringify({ email: uniqueEmail(), password: "123" }),
      );
      assert.deepEqual(weak.json.weak_password, { reasons: ["length"] });

      const api = await call(server, "/api/v2/me", {
        headers: { authorization: "Bearer nonsense" },
      });
      assert.equal(api.status, 401);
      assert.deepEqual(Object.keys(api.json).sort(), ["error", "success"]);
      const unknown = await call(server, "/api/v2/nothing-here");
      assert.equal(unknown.status, 401, "no route is probed without a token");

      // Random bytes, and random bytes after a valid start line, never take the server down.
      for (let i = 0; i < 40; i += 1) {
        const noise = randomBytes(1 + ((i * 97) % 3000));
        const bytes =
          i % 2 ? noise : Buffer.concat([Buffer.from("POST /auth/v1/token HTTP/1.1\r\n"), noise]);
        await rawExchange(server, bytes);
      }
      const garbage = await rawExchange(server, "THIS IS NOT HTTP\r\n\r\n");
      assert.match(garbage, /^HTTP\/1\.1 400/);
      const hugeHeader = await rawExchange(
        server,
        `GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: ${"a".repeat(40000)}\r\n\r\n`,
      );
      assert.match(hugeHeader, /^HTTP\/1\.1 431/);

      assert.equal((await call(server, "/healthz")).status, 200);
      assert.equal((await call(server, "/readyz")).status, 200);
      const still = await makeClient(server).client.signUp({
        email: uniqueEmail("after"),
        password: "secret-pw",
      });
      assert.equal(still.error, null, "the server still serves after bad input");
    });

    test("CORS answers only the configured site and the desktop origin", async () => {
      const preflight = (origin) =>
        call(server, "/auth/v1/token?grant_type=password", {
          method: "OPTIONS",
          headers: {
            origin,
            "access-control-request-method": "POST",
            "access-control-request-headers": "apikey,content-type",
          },
        });
      for (const origin of [siteOrigin, "bilvaro-app://localhost"]) {
        const ok = await preflight(origin);
        assert.equal(ok.headers.get("access-control-allow-origin"), origin);
        for (const h of [
          "apikey",
          "authorization",
          "content-type",
          "x-client-info",
          "x-supabase-api-version",
        ]) {
          assert.ok(ok.headers.get("access-control-allow-headers").includes(h), h);
        }
      }
      const evil = await preflight("https://evil.test");
      assert.equal(evil.headers.get("access-control-allow-origin"), null);
      const get = await call(server, "/healthz", { headers: { origin: siteOrigin } });
      assert.equal(get.headers.get("access-control-allow-origin"), siteOrigin);
      assert.equal(get.headers.get("access-control-expose-headers"), "x-supabase-api-version");
    });
  });

  describe(`mail confirmation and code exchange on ${engine.name}`, { skip }, () => {
    let server;
    let sink;
    let google;

    before(async () => {
      sink = await startSmtpSink();
      google = await startGoogle(googleClientId);
      server = await startServer({
        args: [
          ...engine.args,
          "--smtp-url",
          sink.url,
          "--smtp-from",
          "no-reply@bilvaro.test",
          "--site-url",
          siteOrigin,
          "--google-client-id",
          googleClientId,
          "--google-jwks-url",
          google.jwksUrl,
        ],
      });
    });
    after(async () => {
      await server.stop();
      server.cleanup();
      await sink.close();
      await google.close();
    });

    const linkFor = (email) => {
      const mail = sink.messages.findLast((m) => m.to.some((t) => t.includes(email)));
      assert.ok(mail, `a mail went to ${email}`);
      const link = mail.data.match(/https?:\/\/\S+\/auth\/v1\/verify\?\S+/);
      assert.ok(link, "the mail holds the confirmation link");
      return link[0];
    };

    test("sign-up mails a link that confirms the address and hands back a PKCE code", async () => {
      const email = uniqueEmail("mail");
      const password = "secret-pw-1";
      const { client, events } = makeClient(server);
      const signedUp = await client.signUp({
        email,
        password,
        options: { emailRedirectTo: `${siteOrigin}/auth/callback?next=%2Fapp` },
      });
      assert.equal(signedUp.error, null);
      assert.equal(signedUp.data.session, null, "no session before the address is confirmed");
      assert.equal(typeof signedUp.data.user.id, "string");

      const early = await makeClient(server).client.signInWithPassword({ email, password });
      assert.equal(early.error?.code, "email_not_confirmed");

      const link = linkFor(email);
      assert.ok(link.startsWith(`${server.url}/auth/v1/verify?`));
      const followed = await fetch(link, { redirect: "manual" });
      assert.equal(followed.status, 303);
      const target = new URL(followed.headers.get("location"));
      assert.equal(`${target.origin}${target.pathname}`, `${siteOrigin}/auth/callback`);
      assert.equal(target.searchParams.get("next"), "/app");
      const code = target.searchParams.get("code");
      assert.ok(code);
      assert.ok(!server.stdout().includes(code), "the code is not logged");
      assert.ok(
        !server.stdout().includes(new URL(link).searchParams.get("token")),
        "the link is not logged",
      );

      const exchanged = await client.exchangeCodeForSession(code);
      assert.equal(exchanged.error, null);
      assert.equal(exchanged.data.user.email, email);
      assert.ok(exchanged.data.user.email_confirmed_at);
      assert.ok(events.includes("SIGNED_IN"));

      const reused = await client.exchangeCodeForSession(code);
      assert.ok(reused.error, "a code works once");
      const second = await fetch(link, { redirect: "manual" });
      assert.match(second.headers.get("location"), /error_code=otp_expired/);

      const later = await makeClient(server).client.signInWithPassword({ email, password });
      assert.equal(later.error, null);

      // Signing up again for a confirmed address reveals nothing to the caller; the owner
      // gets a notice without any link, and the password stays the owner's.
      const count = sink.messages.length;
      const repeat = await makeClient(server).client.signUp({ email, password: "other-pw-2" });
      assert.equal(repeat.error, null);
      assert.equal(repeat.data.session, null);
      assert.notEqual(repeat.data.user.id, exchanged.data.user.id);
      assert.equal(sink.messages.length, count + 1);
      assert.ok(sink.messages.at(-1).to.some((t) => t.includes(email)));
      assert.doesNotMatch(sink.messages.at(-1).data, /https?:\/\//);
      assert.ok(
        (await makeClient(server).client.signInWithPassword({ email, password: "other-pw-2" }))
          .error,
      );
    });

    test("Google sign-in for an address still to be confirmed takes it, voiding the pending password and link", async () => {
      const email = uniqueEmail("pending");
      const pending = await makeClient(server).client.signUp({ email, password: "pending-pw" });
      assert.equal(pending.error, null);
      const link = linkFor(email);

      const rawNonce = randomUUID();
      const viaGoogle = await makeClient(server).client.signInWithIdToken({
        provider: "google",
        token: google.idToken({ email, sub: `g-${randomUUID()}`, rawNonce }),
        nonce: rawNonce,
      });
      assert.equal(viaGoogle.error, null);
      assert.equal(viaGoogle.data.user.id, pending.data.user.id);
      assert.ok(viaGoogle.data.user.email_confirmed_at);
      assert.deepEqual(viaGoogle.data.user.app_metadata.providers, ["google"]);

      const withPending = await makeClient(server).client.signInWithPassword({
        email,
        password: "pending-pw",
      });
      assert.equal(withPending.error?.code, "invalid_credentials");
      const followed = await fetch(link, { redirect: "manual" });
      assert.match(followed.headers.get("location"), /error_code=otp_expired/);
      assert.equal(
        (await makeClient(server).client.signInWithPassword({ email, password: "pending-pw" }))
          .error?.code,
        "invalid_credentials",
        "the dead link set no password",
      );
    });

    test("a wrong verifier uses the code up, and foreign redirect addresses are not followed", async () => {
      const email = uniqueEmail("foreign");
      const { client } = makeClient(server);
      await client.signUp({
        email,
        password: "secret-pw",
        options: { emailRedirectTo: "https://evil.test/steal" },
      });
      const followed = await fetch(linkFor(email), { redirect: "manual" });
      const target = new URL(followed.headers.get("location"));
      assert.equal(target.origin, siteOrigin, "only configured origins receive codes");
      const code = target.searchParams.get("code");

      const wrong = await call(server, "/auth/v1/token?grant_type=pkce", {
        method: "POST",
        headers: jsonHeaders,
        body: JSON.stringify({ auth_code: code, code_verifier: "0".repeat(112) }),
      });
      assert.equal(wrong.status, 400);
      assert.equal(wrong.json.code, "bad_code_verifier");
      const right = await client.exchangeCodeForSession(code);
      assert.ok(right.error, "the code died with the failed attempt");
    });
  });

  describe(`access-token verification with a shared HS256 secret on ${engine.name}`, {
    skip,
  }, () => {
    const secret = `hs-${randomUUID()}-${randomUUID()}`;
    let server;
    before(async () => {
      server = await startServer({ args: engine.args, env: { BILVARO_JWT_SECRET: secret } });
    });
    after(async () => {
      await server.stop();
      server.cleanup();
    });

    const sign = (header, payload, key = secret) => {
      const b64 = (v) => Buffer.from(JSON.stringify(v)).toString("base64url");
      const input = `${b64(header)}.${b64(payload)}`;
      return `${input}.${createHmac("sha256", key).update(input).digest("base64url")}`;
    };

    test("the verifier refuses expired, tampered, wrong-algorithm and signed-out tokens", async () => {
      const { client } = makeClient(server);
      const { data } = await client.signUp({ email: uniqueEmail("hs"), password: "secret-pw" });
      const token = data.session.access_token;
      const { header, payload } = decodeJwt(token);
      assert.equal(header.alg, "HS256");
      assert.equal((await me(server, token)).status, 200);
      assert.deepEqual((await call(server, "/auth/v1/.well-known/jwks.json")).json, { keys: [] });

      const now = Math.floor(Date.now() / 1000);
      const b64 = (v) => Buffer.from(JSON.stringify(v)).toString("base64url");
      const [h, , s] = token.split(".");
      const refused = {
        expired: sign(header, { ...payload, iat: now - 7200, exp: now - 3600 }),
        "wrong issuer": sign(header, { ...payload, iss: "https://elsewhere.test/auth/v1" }),
        "wrong secret": sign(header, payload, `${secret}x`),
        "alg none": `${b64({ alg: "none", typ: "JWT" })}.${b64(payload)}.`,
        "payload swapped": `${h}.${b64({ ...payload, sub: randomUUID() })}.${s}`,
        "no expiry": sign(header, { ...payload, exp: undefined }),
        "unknown session": sign(header, { ...payload, session_id: randomUUID() }),
      };
      for (const [name, forged] of Object.entries(refused)) {
        const r = await me(server, forged);
        assert.equal(r.status, 401, name);
        assert.equal(r.json.error.code, "UNAUTHORIZED", name);
      }
      // Re-signed with the right secret, an unchanged payload is accepted: the checks
      // above failed for their own reasons.
      assert.equal((await me(server, sign(header, payload))).status, 200);

      await client.signOut({ scope: "local" });
      assert.equal((await me(server, token)).status, 401);
    });
  });

  describe(`an external authentication service on ${engine.name}`, { skip }, () => {
    test("its HS256 tokens are accepted until they expire and make accounts on first use", async () => {
      const secret = `ext-${randomUUID()}-${randomUUID()}`;
      const issuer = "https://auth.external.test/auth/v1";
      const server = await startServer({
        args: [...engine.args, "--external-auth", "--jwt-issuer", issuer],
        env: { BILVARO_JWT_SECRET: secret },
      });
      try {
        const b64 = (v) => Buffer.from(JSON.stringify(v)).toString("base64url");
        const sign = (payload, key = secret, header = { alg: "HS256", typ: "JWT" }) => {
          const input = `${b64(header)}.${b64(payload)}`;
          return `${input}.${createHmac("sha256", key).update(input).digest("base64url")}`;
        };
        const now = Math.floor(Date.now() / 1000);
        const sub = randomUUID();
        const email = uniqueEmail("external");
        const claims = {
          iss: issuer,
          sub,
          aud: "authenticated",
          email,
          role: "authenticated",
          session_id: randomUUID(),
          iat: now,
          exp: now + 3600,
          app_metadata: { provider: "google" },
        };
        for (let i = 0; i < 2; i += 1) {
          const r = await me(server, sign(claims));
          assert.equal(r.status, 200, r.text);
          assert.equal(r.json.data.me.id, sub);
          assert.equal(r.json.data.me.email, email);
        }
        assert.equal((await me(server, sign({ ...claims, exp: now - 1 }))).status, 401);
        assert.equal(
          (await me(server, sign({ ...claims, iss: "https://other.test" }))).status,
          401,
        );
        assert.equal((await me(server, sign(claims, `${secret}x`))).status, 401);
        // The service's other keys are JWTs with the same secret; none of them is a person.
        for (const [what, token] of [
          ["another audience", sign({ ...claims, aud: "other-app" })],
          ["no audience", sign({ ...claims, aud: undefined })],
          ["role anon", sign({ ...claims, role: "anon", sub: undefined })],
          ["role service_role", sign({ ...claims, role: "service_role" })],
          ["no role", sign({ ...claims, role: undefined })],
          ["an anonymous session", sign({ ...claims, is_anonymous: true })],
          ["a critical header", sign(claims, secret, { alg: "HS256", typ: "JWT", crit: ["exp"] })],
        ]) {
          const r = await me(server, token);
          assert.equal(r.status, 401, `${what}: ${r.text}`);
          assert.equal(r.json.error.code, "UNAUTHORIZED", what);
        }
        const signup = await call(server, "/auth/v1/signup", {
          method: "POST",
          headers: jsonHeaders,
          body: JSON.stringify({ email: uniqueEmail(), password: "secret-pw" }),
        });
        assert.equal(signup.status, 404);
      } finally {
        await server.stop();
        server.cleanup();
      }
    });

    test("the audience its tokens must carry is set by --jwt-audience or its variable", async () => {
      const secret = `ext-${randomUUID()}-${randomUUID()}`;
      const issuer = "https://auth.external.test/auth/v1";
      const b64 = (v) => Buffer.from(JSON.stringify(v)).toString("base64url");
      const sign = (payload) => {
        const input = `${b64({ alg: "HS256", typ: "JWT" })}.${b64(payload)}`;
        return `${input}.${createHmac("sha256", secret).update(input).digest("base64url")}`;
      };
      const now = Math.floor(Date.now() / 1000);
      const claims = (aud) => ({
        iss: issuer,
        sub: randomUUID(),
        aud,
        email: uniqueEmail("audience"),
        role: "authenticated",
        session_id: randomUUID(),
        iat: now,
        exp: now + 3600,
      });
      for (const [args, env] of [
        [["--jwt-audience", "kongji-app"], {}],
        [[], { BILVARO_JWT_AUDIENCE: "kongji-app" }],
      ]) {
        const server = await startServer({
          args: [...engine.args, "--external-auth", "--jwt-issuer", issuer, ...args],
          env: { BILVARO_JWT_SECRET: secret, ...env },
        });
        try {
          assert.equal((await me(server, sign(claims("kongji-app")))).status, 200);
          assert.equal((await me(server, sign(claims(["x", "kongji-app"])))).status, 200);
          assert.equal((await me(server, sign(claims("authenticated")))).status, 401);
        } finally {
          await server.stop();
          server.cleanup();
        }
      }
    });
  });

  describe(`rate limits on ${engine.name}`, { skip }, () => {
    // On PostgreSQL every server on one database spends from the same buckets, kept there:
    // each test starts from full ones in a database of its own.
    const fresh = () => (engine.args ? ownDatabase(engine.args, "limits") : engine.args);
    test("repeated sign-ins for one e-mail answer 429 in the client's error shape", async () => {
      const server = await startServer({ args: [...fresh(), "--rate-email", "3"] });
      try {
        const email = uniqueEmail("limited");
        const { client } = makeClient(server);
        const results = [];
        for (let i = 0; i < 4; i += 1) {
          results.push(await client.signInWithPassword({ email, password: "wrong-password" }));
        }
        assert.deepEqual(
          results.map((r) => r.error?.status),
          [400, 400, 400, 429],
        );
        assert.equal(results[3].error.code, "over_request_rate_limit");
        // Another address is not affected.
        const other = await client.signInWithPassword({
          email: uniqueEmail(),
          password: "x-wrong",
        });
        assert.equal(other.error?.status, 400);
      } finally {
        await server.stop();
        server.cleanup();
      }
    });

    test("only a trusted proxy names the client address that limits count", async () => {
      const signUp = (server, forwardedFor) =>
        call(server, "/auth/v1/signup", {
          method: "POST",
          headers: { ...jsonHeaders, "x-forwarded-for": forwardedFor },
          body: JSON.stringify({ email: uniqueEmail("fwd"), password: "secret-pw" }),
        });
      const behindProxy = await startServer({
        args: [...fresh(), "--rate-signup", "1", "--trusted-proxy", "127.0.0.1"],
      });
      const direct = await startServer({ args: [...fresh(), "--rate-signup", "1"] });
      try {
        assert.equal((await signUp(behindProxy, "203.0.113.5")).status, 200);
        assert.equal((await signUp(behindProxy, "198.51.100.7, 203.0.113.6")).status, 200);
        assert.equal((await signUp(behindProxy, "203.0.113.5")).status, 429);
        const forwarded = / 203\.0\.113\.6 "POST \/auth\/v1\/signup" 200/;
        assert.match(await outputMatching(behindProxy, forwarded), forwarded);
        // Without a trusted proxy the header is the client's own claim and changes nothing.
        assert.equal((await signUp(direct, "203.0.113.5")).status, 200);
        assert.equal((await signUp(direct, "203.0.113.99")).status, 429);
      } finally {
        for (const s of [behindProxy, direct]) {
          await s.stop();
          s.cleanup();
        }
      }
    });

    test("sign-ups and refreshes per client address answer 429 past their limit", async () => {
      const server = await startServer({
        args: [...fresh(), "--rate-signup", "2", "--rate-refresh", "2"],
      });
      try {
        const { client } = makeClient(server);
        const first = await client.signUp({ email: uniqueEmail("a"), password: "secret-pw" });
        assert.equal(first.error, null);
        const second = await makeClient(server).client.signUp({
          email: uniqueEmail("b"),
          password: "secret-pw",
        });
        assert.equal(second.error, null);
        const third = await makeClient(server).client.signUp({
          email: uniqueEmail("c"),
          password: "secret-pw",
        });
        assert.equal(third.error?.status, 429);
        assert.equal(third.error?.code, "over_request_rate_limit");

        const refreshes = [];
        for (let i = 0; i < 3; i += 1) refreshes.push(await client.refreshSession());
        assert.deepEqual(
          refreshes.map((r) => r.error?.status ?? 200),
          [200, 200, 429],
        );
        // The refused refresh did not spend the token: the session goes on.
        const { data } = await client.getSession();
        assert.ok(data.session, "a 429 does not sign the person out");
        assert.equal((await me(server, data.session.access_token)).status, 200);
      } finally {
        await server.stop();
        server.cleanup();
      }
    });
  });
}
