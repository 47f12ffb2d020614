#include "jobs/auto_record.h"

#include <cstdio>

#include "ledger/fixed_costs.h"
#include "ledger/leases.h"
#include "util/crypto.h"

namespace bilvaro::jobs {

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
    ledger::leases::release(db_, "auto-record", holder_);
  }
}

Result<int> AutoRecorder::run_once() {
  auto now = clock_();
  // The lease outlives two intervals: a holder that keeps running keeps it, and one that
  // died hands it over after at most that long.
  auto lease = ledger::leases::take(db_, "auto-record", holder_, 2 * interval_.count() + 30);
  if (!lease) return lease.error();
  if (!*lease) return 0;
  auto costs = ledger::fixed_costs::due(db_, now);
  if (!costs) return costs.error();
  int recorded = 0;
  for (const auto& [household_id, id] : *costs) {
    auto n = ledger::fixed_costs::record_due(db_, household_id, id, now);
    if (!n) return n.error();
    recorded += *n;
  }
  return recorded;
}

}  // namespace bilvaro::jobs
