#include "jobs/auto_record.h"

#include <cstdio>

#include "api/list_cache.h"
#include "api/recalc.h"
#include "api/suggest.h"
#include "fx/rates.h"
#include "jobs/schedule.h"
#include "util/calendar.h"
#include "util/crypto.h"

namespace bilvaro::jobs {

namespace {
std::int64_t micros(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}
}  // namespace

AutoRecorder::AutoRecorder(store::Database& db, Clock clock, std::chrono::seconds interval)
    : db_(db), clock_(std::move(clock)), interval_(interval), holder_(random_uuid()) {}

AutoRecorder::~AutoRecorder() { stop(); }

void AutoRecorder::start() {
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      auto n = run_once();
      if (!n) {
        std::fprintf(stderr, "auto-record: %s\n", n.error().message.c_str());
      } else if (*n > 0) {
        std::printf("auto-record: recorded %d entries\n", *n);
        std::fflush(stdout);
      }
      lock.lock();
      wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
  });
}

void AutoRecorder::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
    // Hand the lease over at once instead of letting the next server wait for it to expire.
    (void)db_.query(
        "UPDATE job_leases SET expires_at = 0 WHERE name = 'auto-record' AND holder = ?",
        {holder_});
  }
}

Result<int> AutoRecorder::run_once() {
  auto now = clock_();
  // The lease is timed by the database's clock, so servers whose clocks disagree still
  // agree on when it expires. It outlives two intervals: a holder that keeps running keeps
  // it, and one that died hands it over after at most that long.
  const char* db_now = db_.engine() == store::Engine::kSqlite
                           ? "CAST(strftime('%s', 'now') AS INTEGER)"
                           : "CAST(EXTRACT(EPOCH FROM clock_timestamp()) AS BIGINT)";
  std::string lifetime = std::to_string(2 * interval_.count() + 30);
  auto lease = db_.query(
      std::string("UPDATE job_leases SET holder = ?, expires_at = ") + db_now + " + " + lifetime +
          " WHERE name = 'auto-record' AND (holder = ? OR expires_at < " + db_now + ")",
      {holder_, holder_});
  if (!lease) return lease.error();
  if (lease->affected == 0) return 0;

  auto costs = db_.query(
      "SELECT f.id, f.household_id, f.name, f.input_amount, f.input_currency, f.frequency, f.day, "
      "f.anchor, f.recorded_through, f.owner_id, f.category_id, h.currency, h.timezone, "
      "h.created_by FROM fixed_costs f JOIN households h ON h.id = f.household_id "
      "WHERE f.auto_record = 1",
      {});
  if (!costs) return costs.error();
  int recorded = 0;
  for (std::size_t r = 0; r < costs->rows.size(); ++r) {
    Schedule s;
    s.frequency = parse_frequency(costs->text(r, 5)).value_or(Frequency::kMonthly);
    s.day = static_cast<unsigned>(costs->integer(r, 6));
    auto anchor = parse_day(costs->text(r, 7));
    if (!anchor) continue;
    s.anchor = *anchor;
    Day today = local_time(costs->text(r, 12), now).day;
    Day from = s.anchor;
    if (!costs->is_null(r, 8)) {
      if (auto through = parse_day(costs->text(r, 8))) {
        from = std::max(date::sys_days{from}, date::sys_days{add_days(*through, 1)});
      }
    }
    auto due = occurrences_between(s, from, today, 400);
    if (due.empty()) continue;
    const std::string id = costs->text(r, 0);
    const std::string hid = costs->text(r, 1);
    const std::string name = costs->text(r, 2);
    const std::string currency = costs->text(r, 11);
    const std::string input_currency = costs->text(r, 4);
    std::int64_t input = costs->integer(r, 3);
    store::Value owner = costs->rows[r][9];
    store::Value category = costs->rows[r][10];
    std::string recorded_by = owner ? *owner : costs->text(r, 13);
    int added = 0;
    Status st = db_.transaction([&](store::Connection& c) -> Status {
      added = 0;
      // The cost may have been deleted or switched off since it was read.
      auto still = c.query("SELECT 1 FROM fixed_costs WHERE id = ? AND auto_record = 1", {id});
      if (!still) return still.error();
      if (still->empty()) return {};
      for (const auto& o : due) {
        std::string day = day_key(o);
        auto amount = api::to_household_amount(c, input, input_currency, currency, day);
        if (!amount) return amount.error();
        auto ins = c.query(
            "INSERT INTO entries (id, household_id, kind, name, name_folded, memo, memo_folded, "
            "amount, input_amount, input_currency, category_id, owner_id, recorded_by, day, month, "
            "time, fixed_id, fixed_occurrence, created_at) VALUES (?, ?, 'expense', ?, ?, NULL, "
            "'', "
            "?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?) ON CONFLICT DO NOTHING",
            {random_uuid(), hid, name, api::fold_text(name), std::to_string(*amount),
             std::to_string(input), input_currency, category, owner, recorded_by, day,
             day.substr(0, 7), id, day, std::to_string(micros(now))});
        if (!ins) return ins.error();
        added += static_cast<int>(ins->affected);
      }
      std::string last = day_key(due.back());
      auto u = c.query(
          "UPDATE fixed_costs SET recorded_through = ? WHERE id = ? AND household_id = ? AND "
          "(recorded_through IS NULL OR recorded_through < ?)",
          {last, id, hid, last});
      if (!u) return u.error();
      if (added == 0) return {};
      auto bumped = c.query(api::kBumpDataVersion, {hid});
      return bumped ? Status() : Status(bumped.error());
    });
    if (!st) return st.error();
    recorded += added;
  }
  return recorded;
}

}  // namespace bilvaro::jobs
