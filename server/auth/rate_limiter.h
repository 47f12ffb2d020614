// Token-bucket rate limits keyed by text (an address, an e-mail, ...). Each key may spend
// `burst` requests at once and regains them evenly over `period`. Thread-safe.
//
// The buckets live in this process: with several servers behind one balancer each
// enforces its own share.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "http/message.h"

namespace bilvaro::auth {

class RateLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  RateLimiter(double burst, std::chrono::seconds period, Clock clock = {});

  // Spends one request for `key`; false when the key has none left.
  bool allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point updated;
  };
  void prune(std::chrono::steady_clock::time_point now);

  double burst_;
  double per_second_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point last_prune_;
};

// Rate limits key client addresses as connection limits do.
using http::client_key;

}  // namespace bilvaro::auth
