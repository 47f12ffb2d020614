// Soak: a couple's mixed load on one bilvaro-server for a long time, sampling the
// server's memory, open descriptors and latency as it goes. A measurement, never a test.
//
//   node bench/soak/soak.mjs --server PROGRAM [--database URL] [--minutes 30]
//        [--rate 200] [--sample 10] [--out FILE.csv]
//
// Both partners run WORKERS loops each at a paced total of --rate requests per second:
// month reads, /me and category reads, entry writes, edits and deletes (the deletes keep
// the month near 2,000 entries, so the data stays the same size and memory can be
// judged), and token refreshes. Every --sample seconds one line: elapsed time, requests,
// errors, p50/p99/max latency of the window, the server's resident memory (VmRSS) and
// its open descriptors. The CSV holds the same lines; the end prints a summary.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";

const { values: opts } = parseArgs({
  options: {
    server: { type: "string" },
    database: { type: "string" },
    minutes: { type: "string", default: "30" },
    rate: { type: "string", default: "200" },
    sample: { type: "string", default: "10" },
    out: { type: "string", default: "build/bench/soak.csv" },
  },
});
if (!opts.server) {
  console.error("soak: --server PROGRAM is required");
  process.exit(2);
}
const MINUTES = Number(opts.minutes);
const RATE = Number(opts.rate);
const SAMPLE_S = Number(opts.sample);
const WORKERS = 4;
const MONTH_SIZE = 2000;

const data = mkdtempSync(join(tmpdir(), "bilvaro-soak-"));
const child = spawn(
  opts.server,
  [
    "--listen=127.0.0.1:0",
    `--data=${data}`,
    ...(opts.database ? [`--database=${opts.database}`] : []),
    "--no-access-log",
    "--rate-signin=1000000",
    "--rate-signup=1000000",
    "--rate-refresh=1000000",
  ],
  { stdio: ["ignore", "pipe", "inherit"] },
);
const origin = await new Promise((resolve, reject) => {
  let out = "";
  const timer = setTimeout(() => reject(new Error("the server did not start in 15 s")), 15_000);
  child.stdout.on("data", (chunk) => {
    out += chunk;
    const found = /listening on (http:\/\/\S+)/.exec(out);
    if (found) {
      clearTimeout(timer);
      resolve(found[1]);
    }
  });
  child.once("exit", (code) => reject(new Error(`the server exited with ${code}`)));
});
child.stdout.resume();

async function call(method, path, { token, body } = {}) {
  const response = await fetch(`${origin}${path}`, {
    method,
    headers: {
      "Content-Type": "application/json",
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, json: text ? JSON.parse(text) : null };
}

async function partner(label) {
  const email = `soak-${label}-${Date.now()}@example.com`;
  const signup = await call("POST", "/auth/v1/signup", {
    body: { email, password: "correct-horse-7" },
  });
  if (!signup.json?.access_token) throw new Error(`sign-up failed: ${signup.status}`);
  return { token: signup.json.access_token, refresh: signup.json.refresh_token, own: [] };
}

const a = await partner("a");
const b = await partner("b");
const created = await call("POST", "/api/v2/household", { token: a.token, body: { name: "소크" } });
await call("POST", "/api/v2/household/join", {
  token: b.token,
  body: { inviteCode: created.json.data.inviteCode },
});
const today = new Date();
const month = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}`;
const day = `${month}-${String(today.getDate()).padStart(2, "0")}`;

let window = { latencies: [], requests: 0, errors: 0 };
let totalRequests = 0;
let totalErrors = 0;
let stopping = false;

async function timed(run) {
  const start = performance.now();
  let ok = false;
  try {
    ok = await run();
  } catch {
    ok = false;
  }
  window.latencies.push(performance.now() - start);
  window.requests += 1;
  if (!ok) window.errors += 1;
}

/** One request of the mix, as `who`. */
async function step(who) {
  const roll = Math.random();
  const auth = { token: who.token };
  if (roll < 0.55) {
    return (await call("GET", `/api/v2/entries?month=${month}`, auth)).status === 200;
  }
  if (roll < 0.65) return (await call("GET", "/api/v2/me", auth)).status === 200;
  if (roll < 0.7) return (await call("GET", "/api/v2/categories", auth)).status === 200;
  const create = async () => {
    const answer = await call("POST", "/api/v2/entries", {
      ...auth,
      body: {
        kind: "expense",
        name: "점심",
        amount: 1000 + Math.floor(Math.random() * 50_000),
        currency: "KRW",
        date: day,
      },
    });
    if (answer.status < 300) who.own.push(answer.json.data.id);
    return answer.status < 300;
  };
  const remove = async (index) => {
    const [id] = who.own.splice(index, 1);
    return (await call("DELETE", `/api/v2/entries/${id}`, auth)).status < 300;
  };
  // Each person keeps about half the month's entries: at that size a write removes the oldest.
  if (roll < 0.85) return who.own.length < MONTH_SIZE / 2 ? create() : remove(0);
  if (roll < 0.92 && who.own.length > 0) {
    const id = who.own[Math.floor(Math.random() * who.own.length)];
    const answer = await call("PATCH", `/api/v2/entries/${id}`, {
      ...auth,
      body: { memo: `soak ${Date.now()}` },
    });
    // The same person's other loop may have deleted it meanwhile: 404 is the right answer then.
    return answer.status < 300 || answer.status === 404;
  }
  if (roll < 0.98) {
    return who.own.length > 100 ? remove(Math.floor(Math.random() * who.own.length)) : create();
  }
  // One refresh at a time per person, as the client does: a used refresh token
  // presented again counts as stolen and ends the session.
  if (who.refreshing) return who.refreshing;
  who.refreshing = call("POST", "/auth/v1/token?grant_type=refresh_token", {
    body: { refresh_token: who.refresh },
  })
    .then((refreshed) => {
      if (refreshed.json?.access_token) {
        who.token = refreshed.json.access_token;
        who.refresh = refreshed.json.refresh_token;
      }
      return refreshed.status === 200;
    })
    .finally(() => {
      who.refreshing = null;
    });
  return who.refreshing;
}

async function worker(who) {
  const interval = (1000 * 2 * WORKERS) / RATE;
  let next = performance.now();
  while (!stopping) {
    await timed(() => step(who));
    next += interval;
    const wait = next - performance.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    else next = performance.now();
  }
}

function serverState() {
  const status = readFileSync(`/proc/${child.pid}/status`, "utf8");
  const rssKb = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  return { rssMb: rssKb / 1024, fds: readdirSync(`/proc/${child.pid}/fd`).length };
}

const percentile = (sorted, p) =>
  sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : 0;

const rows = [];
const started = performance.now();
console.log("minute  requests  errors  p50_ms  p99_ms  max_ms  rss_mb  fds");
const sampler = setInterval(() => {
  const sorted = window.latencies.sort((x, y) => x - y);
  const { rssMb, fds } = serverState();
  const row = {
    minute: (performance.now() - started) / 60_000,
    requests: window.requests,
    errors: window.errors,
    p50: percentile(sorted, 0.5),
    p99: percentile(sorted, 0.99),
    max: sorted.at(-1) ?? 0,
    rssMb,
    fds,
  };
  totalRequests += window.requests;
  totalErrors += window.errors;
  window = { latencies: [], requests: 0, errors: 0 };
  rows.push(row);
  console.log(
    [
      row.minute.toFixed(2).padStart(6),
      String(row.requests).padStart(9),
      String(row.errors).padStart(7),
      row.p50.toFixed(1).padStart(7),
      row.p99.toFixed(1).padStart(7),
      row.max.toFixed(1).padStart(7),
      row.rssMb.toFixed(1).padStart(7),
      String(row.fds).padStart(4),
    ].join(" "),
  );
}, SAMPLE_S * 1000);

const workers = [a, b].flatMap((who) => Array.from({ length: WORKERS }, () => worker(who)));
await new Promise((resolve) => setTimeout(resolve, MINUTES * 60_000));
stopping = true;
await Promise.all(workers);
clearInterval(sampler);
child.kill("SIGTERM");
await new Promise((resolve) => child.once("exit", resolve));
rmSync(data, { recursive: true, force: true });

writeFileSync(
  opts.out,
  `${[
    "minute,requests,errors,p50_ms,p99_ms,max_ms,rss_mb,fds",
    ...rows.map((r) =>
      [r.minute, r.requests, r.errors, r.p50, r.p99, r.max, r.rssMb, r.fds]
        .map((v) => (Number.isInteger(v) ? v : v.toFixed(2)))
        .join(","),
    ),
  ].join("\n")}\n`,
);
// Memory is judged after the first tenth of the run, once caches and pools have filled.
const settled = rows.slice(Math.max(1, Math.floor(rows.length / 10)));
const first = settled[0] ?? rows[0];
const last = rows.at(-1);
if (first && last) {
  const span = last.minute - first.minute;
  console.log(
    `\nsoak: ${MINUTES} min, ${totalRequests} requests, ${totalErrors} errors; ` +
      `resident memory ${first.rssMb.toFixed(1)} MB at ${first.minute.toFixed(1)} min, ` +
      `${last.rssMb.toFixed(1)} MB at the end (${(((last.rssMb - first.rssMb) / Math.max(span, 1e-9)) * 10).toFixed(2)} MB per 10 min), ` +
      `descriptors ${Math.min(...rows.map((r) => r.fds))}–${Math.max(...rows.map((r) => r.fds))}, ` +
      `p99 ${first.p99.toFixed(1)} ms then ${last.p99.toFixed(1)} ms; lines in ${opts.out}`,
  );
}
