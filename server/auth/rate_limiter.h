// Token-bucket rate limits keyed by text (an address, an e-mail, ...). Each key may spend
// `burst` requests at once and regains them evenly over `period`. Thread-safe.
//
// On SQLite, the one server on the data folder keeps its buckets in memory. On PostgreSQL,
// where several servers may share one database behind a balancer, a limiter given the
// database keeps its buckets in the table rate_buckets instead: each request spends from
// its bucket in one atomic upsert, so the limit holds for all servers together (timed by
// the database's clock, which every server shares). Should the database fail to answer,
// the limiter falls back to its in-memory buckets rather than refusing everyone.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "store/database.h"

namespace bilvaro::auth {

class RateLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  RateLimiter(double burst, std::chrono::seconds period, Clock clock = {});
  // Shared through `db` when it is PostgreSQL; `name` tells this limit's rows from others'.
  RateLimiter(double burst, std::chrono::seconds period, store::Database& db, std::string name);

  // Spends one request for `key`; false when the key has none left.
  bool allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point updated;
  };
  bool allow_here(const std::string& key);
  std::optional<bool> allow_shared(const std::string& key);
  void prune(std::chrono::steady_clock::time_point now);

  double burst_;
  double per_second_;
  std::chrono::seconds period_;
  Clock clock_;
  store::Database* shared_ = nullptr;  // PostgreSQL only
  std::string name_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point last_prune_;
  std::chrono::steady_clock::time_point last_shared_prune_;
};

}  // namespace bilvaro::auth
