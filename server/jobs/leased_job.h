// A background job that one server of several on one database runs at a time: each run
// first takes (or renews) its lease row in job_leases, and a server that does not hold the
// lease skips the run. The lease outlives two intervals, so a holder that keeps running
// keeps it and one that died hands it over after at most that long; stop() hands it over
// at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::jobs {

class LeasedJob {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // One run at `now`: how many things it wrote.
  using Step = std::function<Result<int>(std::chrono::system_clock::time_point now)>;

  // `lease` names the job's row in job_leases; `wrote` names what a run's count counts in
  // the log ("entries recorded").
  LeasedJob(store::Database& db, std::string lease, Clock clock, std::chrono::seconds interval,
            Step step, std::string wrote);
  ~LeasedJob();
  LeasedJob(const LeasedJob&) = delete;
  LeasedJob& operator=(const LeasedJob&) = delete;

  // Runs once now, then every interval, on a thread of its own, until stop().
  void start();
  void stop();

  // One run: what the step wrote, or 0 when another server holds the lease.
  Result<int> run_once();

  // For metrics: runs that held the lease, runs that failed (taking the lease or in the
  // step), and the Unix time of the last run that held the lease and succeeded (0: none).
  struct Stats {
    std::uint64_t runs = 0;
    std::uint64_t failures = 0;
    std::int64_t last_success = 0;
  };
  Stats stats() const;
  const std::string& name() const { return lease_; }

 private:
  store::Database& db_;
  std::string lease_;
  Clock clock_;
  std::chrono::seconds interval_;
  Step step_;
  std::string wrote_;
  std::string holder_;  // this process's lease identity
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<std::uint64_t> runs_{0};
  std::atomic<std::uint64_t> failures_{0};
  std::atomic<std::int64_t> last_success_{0};
};

}  // namespace bilvaro::jobs
