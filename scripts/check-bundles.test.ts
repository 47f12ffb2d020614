import { spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";

/**
 * scripts/check-bundles run as `make test` runs it, on a small export: chunks of
 * random bytes (which gzip cannot shrink) make the sizes known in advance.
 */

const CHECKER = join(import.meta.dirname, "check-bundles.mjs");
const script = (name: string, extra = "") =>
  `<script src="/_next/static/chunks/${name}" async=""${extra}></script>`;

function exportWith(files: Record<string, string | Buffer>, budgets: unknown): string {
  const dir = mkdtempSync(join(tmpdir(), "check-bundles-"));
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(dirname(join(dir, "out", path)), { recursive: true });
    writeFileSync(join(dir, "out", path), content);
  }
  writeFileSync(join(dir, "budgets.json"), JSON.stringify({ budgets }));
  return dir;
}

function check(dir: string) {
  const run = spawnSync(
    process.execPath,
    [CHECKER, "--out", join(dir, "out"), "--budgets", join(dir, "budgets.json")],
    { encoding: "utf8" },
  );
  rmSync(dir, { recursive: true, force: true });
  return run;
}

const chunks = {
  "_next/static/chunks/framework.js": randomBytes(2_000),
  "_next/static/chunks/ledger.js": randomBytes(3_000),
  "_next/static/chunks/polyfills.js": randomBytes(40_000),
};

describe("check-bundles", () => {
  it("fails naming each page over its budget or without one, counting chunks the page data names", () => {
    const dir = exportWith(
      {
        ...chunks,
        "index.html": `<html>${script("framework.js")}</html>`,
        // The ledger chunk appears only in the inline page data, as hydration finds it.
        "app/ledger.html": `<html>${script("framework.js")}<script>self.__next_f.push([1,"5:\\"/_next/static/chunks/ledger.js\\"\\n6:I[1,[\\"$5\\"],\\"Ledger\\"]"])</script></html>`,
        "faq.html": `<html>${script("framework.js")}</html>`,
      },
      [
        { name: "signed-in", routes: ["/app/**"], kb: 4 },
        { name: "public", routes: ["/"], kb: 4 },
      ],
    );
    const run = check(dir);
    expect(run.status).toBe(1);
    expect(run.stderr).toMatch(/\/app\/ledger: 5\.\d KB, over its budget of 4 KB \(signed-in\)/);
    expect(run.stderr).toMatch(/\/faq: 2\.\d KB, no budget matches this route/);
    expect(run.stderr).not.toMatch(/^\s*\/:/m);
  });

  it("passes with a table when every page fits, leaving out noModule polyfills", () => {
    const dir = exportWith(
      {
        ...chunks,
        "index.html": `<html>${script("framework.js")}${script("polyfills.js", ' noModule=""')}</html>`,
        "app/ledger/expense.html": `<html>${script("framework.js")}${script("ledger.js")}</html>`,
        "404.html": `<html>${script("polyfills.js")}</html>`,
      },
      [
        { name: "signed-in", routes: ["/app/**"], kb: 6 },
        { name: "public", routes: ["/"], kb: 3 },
      ],
    );
    const run = check(dir);
    expect(run.stderr).toBe("");
    expect(run.status).toBe(0);
    expect(run.stdout).toMatch(/^\/\s+2\.\d\s+3\s+ok$/m);
    expect(run.stdout).toMatch(/^\/app\/ledger\/expense\s+5\.\d\s+6\s+ok$/m);
  });
});
