// Records automatic fixed costs into the ledger on their due dates, in each household's
// time zone, with fixedId set.
//
// Exactly once, also with several servers on one database: a run first takes the lease row
// `auto-record` in job_leases (held until it expires, renewed by its holder each run), and
// every recorded entry carries its (fixed cost, occurrence date) pair under a unique index,
// so even two runs that overlapped could not write one occurrence twice. A run records
// every occurrence from the last recorded one up to today, so a server that was down on a
// due date catches up on its first run after start.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::jobs {

class AutoRecorder {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  AutoRecorder(store::Database& db, Clock clock, std::chrono::seconds interval);
  ~AutoRecorder();
  AutoRecorder(const AutoRecorder&) = delete;
  AutoRecorder& operator=(const AutoRecorder&) = delete;

  // Runs once now, then every interval, on a thread of its own, until stop().
  void start();
  void stop();

  // One run: the number of entries recorded, or 0 when another server holds the lease.
  Result<int> run_once();

 private:
  store::Database& db_;
  Clock clock_;
  std::chrono::seconds interval_;
  std::string holder_;  // this process's lease identity
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace bilvaro::jobs
