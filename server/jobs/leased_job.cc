/*
 * Runs a Step every interval on its own thread, but only while this process holds the job's lease
 * row. The loop calls run_once(), which takes or renews the lease before calling the step. stop()
 * wakes and joins the loop, then releases the lease. The mutex guards only stopping_, which the
 * loop reads and stop() sets.
 */
#include "jobs/leased_job.h"

#include <cstdio>

#include "ledger/leases.h"
#include "util/crypto.h"
#include "util/log.h"

namespace bilvaro::jobs {

LeasedJob::LeasedJob(store::Database& db, std::string lease, Clock clock,
                     std::chrono::seconds interval, Step step, std::string wrote)
    : db_(db),
      lease_(std::move(lease)),
      clock_(std::move(clock)),
      interval_(interval),
      step_(std::move(step)),
      wrote_(std::move(wrote)),
      holder_(random_uuid()) {}

LeasedJob::~LeasedJob() { stop(); }

void LeasedJob::start() {
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // The lock is dropped during the run so stop() can set stopping_ meanwhile; the wait below
      // then sees it and the loop ends.
      lock.unlock();
      auto n = run_once();
      if (!n) {
        log::error_in(lease_, n.error().message);
      } else if (*n > 0) {
        std::string text = lease_ + ": " + std::to_string(*n) + " " + wrote_;
        log::write(log::Level::kInfo, text, {{"job", lease_}, {"count", std::int64_t{*n}}}, text);
      }
      lock.lock();
      // Sleeps one interval, or returns at once when stop() has set stopping_ and notified, so
      // stopping never waits out an interval.
      wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
  });
}

void LeasedJob::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Only a started job is joinable and has a lease to release; a second stop(), as from the
  // destructor, finds nothing to join and releases nothing.
  if (thread_.joinable()) {
    thread_.join();
    // Hand the lease over at once instead of letting the next server wait for it to expire.
    ledger::leases::release(db_, lease_, holder_);
  }
}

Result<int> LeasedJob::run_once() {
  auto now = clock_();
  // The lease lasts two intervals plus 30 seconds, e.g. 150 s for a 60 s interval, so one late run
  // does not let it lapse.
  auto lease = ledger::leases::take(db_, lease_, holder_, 2 * interval_.count() + 30);
  if (!lease) {
    failures_.fetch_add(1, std::memory_order_relaxed);
    return lease.error();
  }
  // Another server holds the lease: 0, counted neither as a run nor as a failure.
  if (!*lease) return 0;
  runs_.fetch_add(1, std::memory_order_relaxed);
  auto done = step_(now);
  if (!done) {
    failures_.fetch_add(1, std::memory_order_relaxed);
  } else {
    // Stamped with the real system clock, not clock_, so the metric is the wall time of the
    // success.
    last_success_.store(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count(),
                        std::memory_order_relaxed);
  }
  return done;
}

LeasedJob::Stats LeasedJob::stats() const {
  return {runs_.load(std::memory_order_relaxed), failures_.load(std::memory_order_relaxed),
          last_success_.load(std::memory_order_relaxed)};
}

}  // namespace bilvaro::jobs
