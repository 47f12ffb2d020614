import { type ChildProcess, execFileSync, spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface RunningServer {
  origin: string;
  /** The server's data folder; tests that store rows the server has no endpoint for write here. */
  data: string;
  /** The PostgreSQL URL it runs on, when not on SQLite. */
  database?: string;
  /** Runs the server program once on the same data, for a command that does its work and exits; answers its output. */
  command(args: string[]): string;
  /** Runs one SQL statement on the server's database. */
  sql(statement: string): void;
  stop(): Promise<void>;
}

export interface ServerOptions {
  program: string;
  port: number;
  /** The built site to serve; none for tests that only call the API. */
  site?: string;
  googleClientId?: string;
  googleJwksUrl?: string;
  /** A PostgreSQL URL to use instead of SQLite in the data folder. */
  database?: string;
  /** Further options, after the ones this helper sets. */
  args?: string[];
}

/**
 * Starts bilvaro-server on a fresh data folder, serving the built site if given, and
 * resolves once it answers. Rate limits are raised: every test signs in from
 * the same address.
 */
export async function startServer(options: ServerOptions): Promise<RunningServer> {
  const data = mkdtempSync(join(tmpdir(), "bilvaro-e2e-data-"));
  const origin = `http://127.0.0.1:${options.port}`;
  const child: ChildProcess = spawn(
    options.program,
    [
      `--listen=127.0.0.1:${options.port}`,
      `--data=${data}`,
      ...(options.site ? [`--site=${options.site}`] : []),
      ...(options.googleClientId ? [`--google-client-id=${options.googleClientId}`] : []),
      ...(options.googleJwksUrl ? [`--google-jwks-url=${options.googleJwksUrl}`] : []),
      "--rate-signin=10000",
      "--rate-signup=10000",
      "--rate-email=10000",
      "--rate-refresh=10000",
      "--rate-verify=10000",
      "--no-access-log",
      ...(options.database ? [`--database=${options.database}`] : []),
      ...(options.args ?? []),
    ],
    { stdio: ["ignore", "ignore", "inherit"] },
  );
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const deadline = Date.now() + 15_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`bilvaro-server exited with ${child.exitCode}`);
    if (await answers(`${origin}/healthz`)) break;
    if (Date.now() > deadline) {
      child.kill();
      throw new Error("bilvaro-server did not answer within 15 s");
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const storage = options.database ? [`--database=${options.database}`] : [`--data=${data}`];
  return {
    origin,
    data,
    database: options.database,
    command: (args) =>
      execFileSync(options.program, [...storage, ...args], {
        stdio: ["ignore", "pipe", "inherit"],
      }).toString(),
    sql(statement) {
      if (options.database) execFileSync("psql", [options.database, "-q", "-c", statement]);
      else execFileSync("sqlite3", [join(data, "bilvaro.db")], { input: `${statement};\n` });
    },
    async stop() {
      child.kill("SIGTERM");
      await exited;
      rmSync(data, { recursive: true, force: true });
    },
  };
}

/**
 * A new, empty database beside the one `url` names (the superuser URL that
 * scripts/with-postgres exports), for one server of one test; answers its URL.
 */
export function freshDatabase(url: string): string {
  const name = `bilvaro_e2e_${randomBytes(6).toString("hex")}`;
  execFileSync("psql", [url, "-q", "-c", `CREATE DATABASE ${name}`]);
  const fresh = new URL(url);
  fresh.pathname = `/${name}`;
  return fresh.toString();
}

/** True when the address answers 200; node's own client, whatever fetch the test environment installs. */
function answers(url: string): Promise<boolean> {
  return new Promise((resolve) => {
    get(url, (response) => {
      response.resume();
      resolve(response.statusCode === 200);
    }).on("error", () => resolve(false));
  });
}

/**
 * Writes the briefings of the last week that ended for a household, with the
 * server's own command: the household is first dated three weeks back, since a
 * briefing only covers weeks the household existed through.
 */
export function writeBriefings(server: RunningServer, householdId: string): void {
  const threeWeeks = 21 * 86_400_000_000;
  server.sql(
    `UPDATE households SET created_at = created_at - ${threeWeeks} WHERE id = '${householdId}'`,
  );
  server.command(["--write-briefings", householdId]);
}
