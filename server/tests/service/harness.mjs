// Test harness: starts the real bilvaro-server on a free loopback port, and the small
// stand-ins it talks to (an SMTP sink, a Google key server).
import { execFile, execFileSync, spawn } from "node:child_process";
import { createHash, createSign, generateKeyPairSync, randomUUID } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { connect, createServer as createTcpServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { GoTrueClient } from "@supabase/auth-js";

const here = dirname(fileURLToPath(import.meta.url));
export const serverBin =
  process.env.BILVARO_SERVER_BIN ?? resolve(here, "../../../build/server/bilvaro-server");
export const postgresUrl = process.env.BILVARO_TEST_DATABASE_URL ?? "";
export const publishableKey = "bv_test_publishable_key_0123456789abcdefghijkl";

/** The engines every suite runs on. PostgreSQL needs BILVARO_TEST_DATABASE_URL. */
export const engines = [
  { name: "SQLite", args: [] },
  { name: "PostgreSQL", args: postgresUrl ? ["--database", postgresUrl] : null },
];

/**
 * The server arguments with, on PostgreSQL, a new database of its own (named after `tag`)
 * in place of the shared one: for suites whose servers must not share the recording job or
 * the exchange rates with others.
 */
export function ownDatabase(args, tag) {
  const at = args.indexOf("--database");
  if (at < 0) return args;
  const name = `${tag}_${randomUUID().slice(0, 8)}`;
  execFileSync("psql", [args[at + 1], "-q", "-c", `CREATE DATABASE ${name}`]);
  const url = new URL(args[at + 1]);
  url.pathname = `/${name}`;
  return [...args.slice(0, at), "--database", url.toString(), ...args.slice(at + 2)];
}

/**
 * Starts the server; resolves once it prints its address.
 * Returns { url, data, stdout(), stop(signal), kill(), exited }.
 */
export async function startServer({ args = [], env = {}, data } = {}) {
  const folder = data ?? mkdtempSync(join(tmpdir(), "bilvaro-service-"));
  // Generous limits by default, so that only the rate-limit tests meet them.
  const defaults = {
    "--publishable-key": publishableKey,
    "--rate-signup": "100000",
    "--rate-signin": "100000",
    "--rate-email": "1000",
    "--threads": "2",
  };
  const given = new Set(args.filter((a) => a.startsWith("--")));
  const extra = Object.entries(defaults).flatMap(([k, v]) => (given.has(k) ? [] : [k, v]));
  const child = spawn(serverBin, ["--listen", "127.0.0.1:0", "--data", folder, ...extra, ...args], {
    env: { PATH: process.env.PATH, ...env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let out = "";
  let err = "";
  const exited = new Promise((done) => child.on("exit", (code, signal) => done({ code, signal })));
  const url = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error(`server did not start:\n${out}${err}`)), 15000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/listening on (http:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    child.stderr.on("data", (chunk) => {
      err += chunk;
    });
    exited.then(({ code }) => {
      clearTimeout(timer);
      fail(new Error(`server exited with ${code} before listening:\n${out}${err}`));
    });
  });
  return {
    url,
    data: folder,
    child,
    exited,
    stdout: () => out,
    stderr: () => err,
    async stop(signal = "SIGTERM") {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      return exited;
    },
    async kill() {
      child.kill("SIGKILL");
      return exited;
    },
    cleanup() {
      if (!data) rmSync(folder, { recursive: true, force: true });
    },
  };
}

/** Runs bilvaro-server ARGS to its end: its exit code and output, without throwing on failure. */
export function runCommand(args, options = {}) {
  return new Promise((done) => {
    execFile(serverBin, args, options, (error, stdout, stderr) =>
      done({ code: error ? error.code : 0, stdout, stderr }),
    );
  });
}

/** Storage the client keeps its session in, as the browser's localStorage would. */
/**
 * The server's output once it matches `pattern`: access-log lines reach the test through
 * a pipe and may arrive a moment after the answer they describe.
 */
export async function outputMatching(server, pattern, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  while (!pattern.test(server.stdout()) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return server.stdout();
}

export function memoryStorage() {
  const items = new Map();
  return {
    items,
    getItem: (k) => (items.has(k) ? items.get(k) : null),
    setItem: (k, v) => items.set(k, v),
    removeItem: (k) => items.delete(k),
  };
}

/** The authentication client configured as the web interface configures it. */
export function makeClient(server, storage = memoryStorage()) {
  const client = new GoTrueClient({
    url: `${server.url}/auth/v1`,
    headers: { apikey: publishableKey },
    storageKey: "sb-bilvaro-auth-token",
    flowType: "pkce",
    storage,
    persistSession: true,
    autoRefreshToken: false,
    detectSessionInUrl: false,
  });
  const events = [];
  client.onAuthStateChange((event) => events.push(event));
  return { client, storage, events };
}

export function uniqueEmail(tag = "user") {
  return `${tag}-${randomUUID().slice(0, 8)}@example.com`;
}

/** A raw request with the client's usual headers unless overridden. */
export async function call(server, path, { method = "GET", headers = {}, body } = {}) {
  const response = await fetch(`${server.url}${path}`, {
    method,
    redirect: "manual",
    headers: { apikey: publishableKey, ...headers },
    body,
  });
  const text = await response.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {}
  return { status: response.status, headers: response.headers, text, json };
}

export const jsonHeaders = { "content-type": "application/json;charset=UTF-8" };

/** Sends bytes that need not be HTTP; resolves with what the server answered. */
export function rawExchange(server, bytes) {
  const { hostname, port } = new URL(server.url);
  return new Promise((ok, fail) => {
    const socket = connect(Number(port), hostname, () => socket.end(bytes));
    let reply = "";
    socket.on("data", (d) => {
      reply += d;
    });
    socket.on("end", () => ok(reply));
    socket.on("error", fail);
    socket.setTimeout(10000, () => {
      socket.destroy();
      ok(reply);
    });
  });
}

/**
 * A minimal SMTP server on loopback that keeps every message it receives. With `hold`,
 * it answers the end of a message only when `release()` is called, and `arrived` resolves
 * when such a message is waiting.
 */
export async function startSmtpSink({ hold = false } = {}) {
  const messages = [];
  let release = () => {};
  let signalArrived;
  const arrived = new Promise((ok) => {
    signalArrived = ok;
  });
  const released = new Promise((ok) => {
    release = ok;
  });
  const server = createTcpServer((socket) => {
    let buffer = "";
    let inData = false;
    let current = { from: "", to: [], data: "" };
    socket.write("220 sink ESMTP\r\n");
    socket.on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let index = buffer.indexOf("\r\n");
      while (index >= 0) {
        const line = buffer.slice(0, index);
        buffer = buffer.slice(index + 2);
        if (inData) {
          if (line === ".") {
            inData = false;
            messages.push(current);
            current = { from: "", to: [], data: "" };
            if (hold) {
              signalArrived();
              released.then(() => socket.write("250 queued\r\n"));
            } else {
              socket.write("250 queued\r\n");
            }
          } else {
            current.data += `${line.startsWith("..") ? line.slice(1) : line}\n`;
          }
        } else {
          const verb = line.slice(0, 4).toUpperCase();
          if (verb === "EHLO" || verb === "HELO") socket.write("250 sink\r\n");
          else if (verb === "MAIL") {
            current.from = line;
            socket.write("250 ok\r\n");
          } else if (verb === "RCPT") {
            current.to.push(line);
            socket.write("250 ok\r\n");
          } else if (verb === "DATA") {
            inData = true;
            socket.write("354 go on\r\n");
          } else if (verb === "QUIT") {
            socket.end("221 bye\r\n");
          } else socket.write("250 ok\r\n");
        }
        index = buffer.indexOf("\r\n");
      }
    });
    socket.on("error", () => {});
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    url: `smtp://127.0.0.1:${server.address().port}`,
    messages,
    arrived,
    release,
    close: () => new Promise((ok) => server.close(ok)),
  };
}

/** A stand-in for Google: an RSA key, its JWKS served on loopback, and a token minter. */
export async function startGoogle(clientId) {
  const { publicKey, privateKey } = generateKeyPairSync("rsa", { modulusLength: 2048 });
  const kid = randomUUID();
  const jwk = { ...publicKey.export({ format: "jwk" }), kid, alg: "RS256", use: "sig" };
  let fetches = 0;
  const server = createHttpServer((_req, res) => {
    fetches += 1;
    res.writeHead(200, { "content-type": "application/json" });
    res.end(JSON.stringify({ keys: [jwk] }));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64url");
  return {
    jwksUrl: `http://127.0.0.1:${server.address().port}/certs`,
    get fetches() {
      return fetches;
    },
    /** An ID token as Google issues it; `claims` override the defaults. */
    idToken({ email, sub, rawNonce, claims = {}, key = privateKey }) {
      const now = Math.floor(Date.now() / 1000);
      const payload = {
        iss: "https://accounts.google.com",
        aud: clientId,
        sub,
        email,
        email_verified: true,
        iat: now,
        exp: now + 3600,
        nonce: createHash("sha256").update(rawNonce).digest("hex"),
        ...claims,
      };
      const input = `${b64({ alg: "RS256", kid, typ: "JWT" })}.${b64(payload)}`;
      const signature = createSign("RSA-SHA256").update(input).sign(key).toString("base64url");
      return `${input}.${signature}`;
    },
    close: () => new Promise((ok) => server.close(ok)),
  };
}

/** Decodes a JWT's header and payload without checking it. */
export function decodeJwt(token) {
  const [h, p] = token.split(".");
  return {
    header: JSON.parse(Buffer.from(h, "base64url").toString()),
    payload: JSON.parse(Buffer.from(p, "base64url").toString()),
  };
}

/**
 * Calls /api/v2 with the bearer `token`: `api(method, path, body)` answers the raw response
 * ({ status, headers, text, json }). A string body is sent as it is, anything else as JSON.
 */
export function bearerApi(server, token) {
  return async (method, path, body) => {
    const headers = { authorization: `Bearer ${token}` };
    if (body !== undefined) headers["content-type"] = "application/json";
    return call(server, `/api/v2${path}`, {
      method,
      headers,
      body: body === undefined ? undefined : typeof body === "string" ? body : JSON.stringify(body),
    });
  };
}

/**
 * A signed-in account's API: `api(method, path, body)` answers the envelope's data and fails
 * the test on any refusal. Signs up `email` (a new one when not given), or signs in with
 * `signIn` (after a restart, whose clock may have moved past the old token).
 */
export async function accountApi(server, { email = uniqueEmail("acct"), signIn = false } = {}) {
  const path = signIn ? "/auth/v1/token?grant_type=password" : "/auth/v1/signup";
  const r = await call(server, path, {
    method: "POST",
    headers: jsonHeaders,
    body: JSON.stringify({ email, password: "secret-pass-1" }),
  });
  if (r.status !== 200) throw new Error(`${path}: ${r.status} ${r.text}`);
  const raw = bearerApi(server, r.json.access_token);
  const api = async (method, path, body) => {
    const res = await raw(method, path, body);
    if (res.json?.success !== true) throw new Error(`${method} ${path}: ${res.status} ${res.text}`);
    return res.json.data;
  };
  return { id: r.json.user.id, email, token: r.json.access_token, api };
}
