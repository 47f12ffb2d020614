#include "jobs/leased_job.h"

#include <cstdio>

#include "ledger/leases.h"
#include "util/crypto.h"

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
      lock.unlock();
      auto n = run_once();
      if (!n) {
        std::fprintf(stderr, "%s: %s\n", lease_.c_str(), n.error().message.c_str());
      } else if (*n > 0) {
        std::printf("%s: %d %s\n", lease_.c_str(), *n, wrote_.c_str());
        std::fflush(stdout);
      }
      lock.lock();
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
  if (thread_.joinable()) {
    thread_.join();
    // Hand the lease over at once instead of letting the next server wait for it to expire.
    ledger::leases::release(db_, lease_, holder_);
  }
}

Result<int> LeasedJob::run_once() {
  auto now = clock_();
  auto lease = ledger::leases::take(db_, lease_, holder_, 2 * interval_.count() + 30);
  if (!lease) return lease.error();
  if (!*lease) return 0;
  return step_(now);
}

}  // namespace bilvaro::jobs
