#include "auth/rate_limiter.h"

#include <algorithm>

namespace bilvaro::auth {

RateLimiter::RateLimiter(double burst, std::chrono::seconds period, Clock clock)
    : burst_(burst),
      per_second_(burst / std::max<double>(1.0, static_cast<double>(period.count()))),
      clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }),
      last_prune_(clock_()) {}

bool RateLimiter::allow(const std::string& key) {
  auto now = clock_();
  std::lock_guard lock(mutex_);
  prune(now);
  auto [it, inserted] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!inserted) {
    double elapsed = std::chrono::duration<double>(now - b.updated).count();
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * per_second_);
    b.updated = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

void RateLimiter::prune(std::chrono::steady_clock::time_point now) {
  // Buckets that have refilled completely carry no information; dropping them bounds
  // memory by the number of keys active within one period.
  if (now - last_prune_ < std::chrono::seconds(60)) return;
  last_prune_ = now;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double elapsed = std::chrono::duration<double>(now - it->second.updated).count();
    if (it->second.tokens + elapsed * per_second_ >= burst_) {
      it = buckets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bilvaro::auth
