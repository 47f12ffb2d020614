// Soak: a couple's mixed load on one bilvaro-server for a long time, sampling the
// server's memory, open descriptors and latency as it goes. A measurement, never a test.
//
//   node bench/soak/soak.mjs --server PROGRAM [--database URL] [--minutes 30]
//        [--rate 200] [--sample 10] [--out FILE.csv]
//
// Both partners run WORKERS loops each at a paced total of --rate requests per second:
// month reads, /me and category reads, entry writes, edits and deletes (the deletes keep
// the month near 2,000 entries, so the lists stay the same size and memory can be judged;
// the database still grows, as deleted entries stay as rows), and token refreshes. Every --sample seconds one line: elapsed time, requests,
// errors, p50/p99/max latency of the window, the server's resident memory (VmRSS) and
// its open descriptors, the list cache's keys and bytes as its --metrics-listen page
// gives them, and the machine's load average. The CSV holds more per line, to tell where
// the memory goes: the window's token refreshes (each new access token is one more entry
// in the server's cache of verified tokens); the resident memory split into the main
// heap, the malloc arenas of other threads (anonymous 64 MiB-aligned heaps), the rest of
// the anonymous memory and file pages; the server's threads; the database pool (in use,
// waits so far) and the runs of its background jobs. The end prints a summary.
import { spawn } from "node:child_process";
import {
  appendFileSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { loadavg, tmpdir } from "node:os";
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
    "--metrics-listen=127.0.0.1:0",
    `--data=${data}`,
    ...(opts.database ? [`--database=${opts.database}`] : []),
    "--no-access-log",
    "--rate-signin=1000000",
    "--rate-signup=1000000",
    "--rate-refresh=1000000",
  ],
  { stdio: ["ignore", "pipe", "inherit"] },
);
// The server prints its address, then the metrics page's, once both listen.
const [origin, metricsUrl] = await new Promise((resolve, reject) => {
  let out = "";
  const timer = setTimeout(() => reject(new Error("the server did not start in 15 s")), 15_000);
  const read = (chunk) => {
    out += chunk;
    const main = /listening on (http:\/\/\S+)/.exec(out);
    const metrics = /metrics on (http:\/\/\S+)/.exec(out);
    if (main && metrics) {
      clearTimeout(timer);
      child.stdout.off("data", read);
      resolve([main[1], metrics[1]]);
    }
  };
  child.stdout.on("data", read);
  child.once("exit", (code) => reject(new Error(`the server exited with ${code}`)));
});
child.stdout.resume();

/** Refused answers by request and status, for the summary. */
const failures = new Map();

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
  if (response.status >= 400) {
    const key = `${method} ${path.replace(/[0-9a-f-]{36}/, ":id").replace(/\?.*/, "")} ${response.status}`;
    failures.set(key, (failures.get(key) ?? 0) + 1);
  }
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

let window = { latencies: [], requests: 0, errors: 0, refreshes: 0 };
let totalRequests = 0;
let totalErrors = 0;
let stopping = false;

async function timed(run) {
  const start = performance.now();
  let ok = false;
  try {
    ok = await run();
  } catch (error) {
    const key = `no answer: ${error?.cause?.code ?? error?.message ?? error}`;
    failures.set(key, (failures.get(key) ?? 0) + 1);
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
    return (await call("DELETE", "/api/v2/entries", { ...auth, body: { ids: [id] } })).status < 300;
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
        window.refreshes += 1;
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

const MiB = 1024 * 1024;
// glibc gives each further arena heaps of 64 MiB, mapped at 64 MiB boundaries.
const ARENA_HEAP = 64 * MiB;

/** The server's resident memory, threads and descriptors from /proc. */
function serverState() {
  const status = readFileSync(`/proc/${child.pid}/status`, "utf8");
  // A number of the status file (VmRSS in kB).
  const number = (field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(status)?.[1] ?? 0);
  // Resident memory by kind of mapping: the main heap ([heap]), the arenas' heaps, the other
  // anonymous mappings (thread stacks, large blocks malloc maps on their own) and files.
  const split = { heap: 0, arenas: 0, anon: 0, file: 0 };
  let kind = "anon";
  let arenaEnd = 0n;
  for (const line of readFileSync(`/proc/${child.pid}/smaps`, "utf8").split("\n")) {
    const head = /^([0-9a-f]+)-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$/.exec(line);
    if (head) {
      const start = BigInt(`0x${head[1]}`);
      const name = head[2];
      if (name === "[heap]") kind = "heap";
      else if (name.startsWith("/")) kind = "file";
      else if (name !== "") kind = "anon";
      else if (start % BigInt(ARENA_HEAP) === 0n) {
        arenaEnd = start + BigInt(ARENA_HEAP);
        kind = "arenas";
      } else kind = start < arenaEnd ? "arenas" : "anon";
      continue;
    }
    const rss = /^Rss:\s+(\d+) kB/.exec(line);
    if (rss) split[kind] += Number(rss[1]) * 1024;
  }
  return {
    rssMb: number("VmRSS") / 1024,
    heapMb: split.heap / MiB,
    arenasMb: split.arenas / MiB,
    anonMb: split.anon / MiB,
    fileMb: split.file / MiB,
    threads: number("Threads"),
    fds: readdirSync(`/proc/${child.pid}/fd`).length,
  };
}

/** The figures of the server's metrics page this benchmark records; null if it did not answer. */
async function serverMetrics() {
  try {
    const page = await (await fetch(metricsUrl)).text();
    const value = (name, labels = "") => {
      const line = page.split("\n").find((l) => l.startsWith(`${name}${labels} `));
      return line ? Number(line.slice(line.lastIndexOf(" ") + 1)) : Number.NaN;
    };
    const jobRuns = page
      .split("\n")
      .filter((l) => l.startsWith("bilvaro_job_runs_total{"))
      .reduce((sum, l) => sum + Number(l.slice(l.lastIndexOf(" ") + 1)), 0);
    return {
      cacheKeys: value("bilvaro_list_cache_keys"),
      cacheBytes: value("bilvaro_list_cache_bytes"),
      poolInUse: value("bilvaro_db_pool_connections", '{state="in_use"}'),
      poolWaits: value("bilvaro_db_pool_waits_total"),
      jobRuns,
    };
  } catch {
    return null;
  }
}

const percentile = (sorted, p) =>
  sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : 0;

const columns = [
  ["minute", "minute"],
  ["requests", "requests"],
  ["errors", "errors"],
  ["refreshes", "refreshes"],
  ["p50_ms", "p50"],
  ["p99_ms", "p99"],
  ["max_ms", "max"],
  ["rss_mb", "rssMb"],
  ["heap_mb", "heapMb"],
  ["arenas_mb", "arenasMb"],
  ["other_anon_mb", "anonMb"],
  ["file_mb", "fileMb"],
  ["threads", "threads"],
  ["fds", "fds"],
  ["list_cache_keys", "cacheKeys"],
  ["list_cache_mb", "cacheMb"],
  ["pool_in_use", "poolInUse"],
  ["pool_waits", "poolWaits"],
  ["job_runs", "jobRuns"],
  ["load_1min", "load"],
];
// The CSV grows a line per sample, so a run cut short keeps what it measured.
const csvLine = (values) =>
  `${values.map((v) => (Number.isInteger(v) ? v : Number.isNaN(v) ? "" : v.toFixed(2))).join(",")}\n`;
writeFileSync(opts.out, `${columns.map(([name]) => name).join(",")}\n`);

const rows = [];
const started = performance.now();
console.log(
  "minute  requests  errors  p50_ms  p99_ms  max_ms  rss_mb  fds  cache_keys  cache_mb  load",
);
// Each sample takes the window's figures at once, then reads the server's state; a sample
// that is still reading when the next is due makes that one wait.
let sampling = Promise.resolve();
async function sample() {
  const minute = (performance.now() - started) / 60_000;
  const sorted = window.latencies.sort((x, y) => x - y);
  const taken = window;
  window = { latencies: [], requests: 0, errors: 0, refreshes: 0 };
  totalRequests += taken.requests;
  totalErrors += taken.errors;
  const state = serverState();
  const metrics = await serverMetrics();
  const row = {
    minute,
    requests: taken.requests,
    errors: taken.errors,
    refreshes: taken.refreshes,
    p50: percentile(sorted, 0.5),
    p99: percentile(sorted, 0.99),
    max: sorted.at(-1) ?? 0,
    ...state,
    cacheKeys: metrics?.cacheKeys ?? Number.NaN,
    cacheMb: (metrics?.cacheBytes ?? Number.NaN) / MiB,
    poolInUse: metrics?.poolInUse ?? Number.NaN,
    poolWaits: metrics?.poolWaits ?? Number.NaN,
    jobRuns: metrics?.jobRuns ?? Number.NaN,
    load: loadavg()[0],
  };
  rows.push(row);
  appendFileSync(opts.out, csvLine(columns.map(([, field]) => row[field])));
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
      String(row.cacheKeys).padStart(11),
      row.cacheMb.toFixed(2).padStart(9),
      row.load.toFixed(1).padStart(5),
    ].join(" "),
  );
}
const sampler = setInterval(() => {
  sampling = sampling.then(sample);
}, SAMPLE_S * 1000);

const workers = [a, b].flatMap((who) => Array.from({ length: WORKERS }, () => worker(who)));
await new Promise((resolve) => setTimeout(resolve, MINUTES * 60_000));
stopping = true;
await Promise.all(workers);
clearInterval(sampler);
await sampling;
child.kill("SIGTERM");
await new Promise((resolve) => child.once("exit", resolve));
rmSync(data, { recursive: true, force: true });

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
      `list cache ${last.cacheKeys} keys, ${last.cacheMb.toFixed(2)} MB at the end, ` +
      `p99 ${first.p99.toFixed(1)} ms then ${last.p99.toFixed(1)} ms; lines in ${opts.out}`,
  );
}
for (const [key, count] of failures) console.log(`  ${count} × ${key}`);
