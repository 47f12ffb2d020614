// Fixed costs over time: the server records automatic ones on their due dates in the
// household's time zone, exactly once, also across a month end, after downtime (catch-up
// at start) and, on PostgreSQL, with two servers on one database. The servers run with
// their clock set ahead (--now), as the days would pass.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import { accountApi, engines, ownDatabase, startServer, uniqueEmail } from "./harness.mjs";

async function recordedPairs(api) {
  const out = [];
  for (const month of ["2026-01", "2026-02", "2026-03", "2026-04"]) {
    for (const e of await api("GET", `/entries?month=${month}`)) {
      if (e.fixedId)
        out.push({ fixedId: e.fixedId, date: e.date, amount: e.amount, original: e.original });
    }
  }
  return out;
}

async function waitFor(check, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error("timed out waiting");
    await new Promise((r) => setTimeout(r, 200));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

for (const engine of engines) {
  const skip =
    engine.args === null && !process.env.BILVARO_REQUIRE_POSTGRES
      ? "BILVARO_TEST_DATABASE_URL is not set (run under scripts/with-postgres)"
      : false;

  describe(`fixed costs over time on ${engine.name}`, { skip }, () => {
    const data = mkdtempSync(join(tmpdir(), "bilvaro-fixed-"));
    const running = [];
    let args = null;
    const start = async (now) => {
      // Servers of other suites (some killed on purpose, their job lease still held) must not
      // share the recording job with these.
      args ??= ownDatabase(engine.args, "fixed");
      const s = await startServer({
        data,
        args: [...args, "--now", now, "--auto-record-interval", "1"],
      });
      running.push(s);
      return s;
    };
    after(async () => {
      for (const s of running) await s.stop();
      rmSync(data, { recursive: true, force: true });
    });

    test("automatic costs are recorded once on each due date, with catch-up after downtime", async () => {
      // 30 January 2026, noon in Seoul.
      let server = await start("2026-01-30T03:00:00Z");
      const email = uniqueEmail("fixed");
      let { api } = await accountApi(server, { email });
      await api("POST", "/household", { name: "고정비 집", timezone: "Asia/Seoul" });
      const cost = (over) => ({
        name: "월세",
        amount: 100000,
        currency: "KRW",
        frequency: "monthly",
        day: 31,
        ownerId: null,
        categoryId: null,
        autoRecord: true,
        ...over,
      });
      const rent = await api("POST", "/fixed", cost({}));
      const manual = await api("POST", "/fixed", cost({ name: "관리비", autoRecord: false }));
      const phone = await api("POST", "/fixed", cost({ name: "통신비", day: 10 }));
      const weekly = await api(
        "POST",
        "/fixed",
        cost({ name: "세탁", frequency: "weekly", day: undefined, nextDate: "2026-02-02" }),
      );
      const usd = await api(
        "POST",
        "/fixed",
        cost({ name: "구독", amount: 10, currency: "USD", day: 30 }),
      );
      assert.deepEqual([rent.nextDate, rent.paidThisMonth, rent.day], ["2026-01-31", false, 31]);
      // Day 10 has passed this month: it starts in February and January reads as settled.
      assert.deepEqual([phone.nextDate, phone.paidThisMonth], ["2026-02-10", true]);
      assert.deepEqual([weekly.nextDate, weekly.day], ["2026-02-02", 2]);

      // Due today: the running job records it within a run or two.
      await waitFor(async () => (await recordedPairs(api)).length === 1);
      const today = await recordedPairs(api);
      assert.deepEqual(today, [
        {
          fixedId: usd.id,
          date: "2026-01-30",
          amount: 14400,
          original: { amount: 10, currency: "USD" },
        },
      ]);
      const usdNow = (await api("GET", "/fixed")).find((f) => f.id === usd.id);
      // February has 28 days: day 30 falls on the 28th.
      assert.deepEqual([usdNow.paidThisMonth, usdNow.nextDate], [true, "2026-02-28"]);
      await server.stop();

      // The servers were down through February. On 1 March (noon in Seoul) they start again;
      // on PostgreSQL two of them share the database.
      const later = await start("2026-03-01T03:00:00Z");
      const others =
        engine.name === "PostgreSQL" ? [later, await start("2026-03-01T03:00:00Z")] : [later];
      server = later;
      ({ api } = await accountApi(server, { email, signIn: true }));
      const expected = [
        [rent.id, "2026-01-31"],
        [rent.id, "2026-02-28"],
        [phone.id, "2026-02-10"],
        [weekly.id, "2026-02-02"],
        [weekly.id, "2026-02-09"],
        [weekly.id, "2026-02-16"],
        [weekly.id, "2026-02-23"],
        [usd.id, "2026-01-30"],
        [usd.id, "2026-02-28"],
      ]
        .map(([id, date]) => `${id} ${date}`)
        .sort();
      await waitFor(async () => (await recordedPairs(api)).length >= expected.length);
      await sleep(2500); // several more runs of every server
      const pairs = (await recordedPairs(api)).map((p) => `${p.fixedId} ${p.date}`).sort();
      assert.deepEqual(pairs, expected);
      assert.ok(!pairs.some((p) => p.startsWith(manual.id)), "a manual cost is never recorded");
      const list = await api("GET", "/fixed");
      const state = Object.fromEntries(list.map((f) => [f.name, [f.nextDate, f.paidThisMonth]]));
      assert.deepEqual(state, {
        월세: ["2026-03-31", false],
        관리비: ["2026-03-31", false],
        통신비: ["2026-03-10", false],
        세탁: ["2026-03-02", false],
        구독: ["2026-03-30", false],
      });
      for (const s of others) await s.stop();

      // Just after midnight of 31 March in Seoul (still the 30th in UTC): rent is due there.
      server = await start("2026-03-30T15:30:00Z");
      ({ api } = await accountApi(server, { email, signIn: true }));
      await waitFor(async () =>
        (await recordedPairs(api)).some((p) => p.fixedId === rent.id && p.date === "2026-03-31"),
      );
      const rentNow = (await api("GET", "/fixed")).find((f) => f.id === rent.id);
      assert.deepEqual([rentNow.nextDate, rentNow.paidThisMonth], ["2026-04-30", true]);
      const entries = await api("GET", "/entries?month=2026-03");
      const rentEntry = entries.find((e) => e.fixedId === rent.id);
      assert.deepEqual(
        [rentEntry.kind, rentEntry.amount, rentEntry.time],
        ["expense", 100000, null],
      );
      await server.stop();
    });
  });
}
