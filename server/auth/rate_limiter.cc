#include "auth/rate_limiter.h"

#include <algorithm>

#include "util/log.h"

namespace bilvaro::auth {

namespace {

// Refills the bucket for the time since it was last counted, then spends one token when a
// whole one is there. Every SET expression reads the row as it was before this statement,
// and the row stays locked until the statement ends, so servers spending at once are
// counted one after the other. `spent` says whether this request got its token; a refused
// one leaves the bucket as refilled, never below empty.
constexpr const char* kSpend = R"sql(
INSERT INTO rate_buckets AS b (name, key, tokens, updated_at, spent)
VALUES ($1, $2, CAST($3 AS DOUBLE PRECISION) - 1,
        CAST(EXTRACT(EPOCH FROM statement_timestamp()) AS DOUBLE PRECISION), 1)
ON CONFLICT (name, key) DO UPDATE SET (spent, tokens, updated_at) = (
  SELECT CASE WHEN r >= 1 THEN 1 ELSE 0 END, CASE WHEN r >= 1 THEN r - 1 ELSE r END, t
  FROM (SELECT CAST(EXTRACT(EPOCH FROM statement_timestamp()) AS DOUBLE PRECISION) AS t) AS clock,
  LATERAL (SELECT LEAST(CAST($3 AS DOUBLE PRECISION),
                        b.tokens + GREATEST(0, t - b.updated_at) * CAST($4 AS DOUBLE PRECISION))
           AS r) AS refill)
RETURNING b.spent AS spent
)sql";

}  // namespace

RateLimiter::RateLimiter(double burst, std::chrono::seconds period, Clock clock)
    : burst_(burst),
      per_second_(burst / std::max<double>(1.0, static_cast<double>(period.count()))),
      period_(period),
      clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }),
      last_prune_(clock_()),
      last_shared_prune_(clock_()) {}

RateLimiter::RateLimiter(double burst, std::chrono::seconds period, store::Database& db,
                         std::string name)
    : RateLimiter(burst, period) {
  if (db.engine() == store::Engine::kPostgres) shared_ = &db;
  name_ = std::move(name);
}

bool RateLimiter::allow(const std::string& key) {
  if (shared_) {
    if (auto spent = allow_shared(key)) return *spent;
  }
  return allow_here(key);
}

std::optional<bool> RateLimiter::allow_shared(const std::string& key) {
  std::string burst = std::to_string(burst_);
  std::string rate = std::to_string(per_second_);
  auto spent = shared_->query(kSpend, {name_, key, burst, rate});
  if (!spent || spent->empty()) {
    log::error("rate limit " + name_ +
               " counted in memory: " + (spent ? std::string("no row") : spent.error().message));
    return std::nullopt;
  }
  bool ok = spent->integer(0, spent->column("spent")) == 1;
  // Buckets untouched for a whole period are full again and carry no information.
  auto now = clock_();
  bool prune_now = false;
  {
    std::lock_guard lock(mutex_);
    if (now - last_shared_prune_ >= std::chrono::seconds(60)) {
      last_shared_prune_ = now;
      prune_now = true;
    }
  }
  if (prune_now) {
    (void)shared_->query(
        "DELETE FROM rate_buckets WHERE name = ? AND updated_at < "
        "EXTRACT(EPOCH FROM statement_timestamp()) - CAST(? AS DOUBLE PRECISION)",
        {name_, std::to_string(period_.count())});
  }
  return ok;
}

bool RateLimiter::allow_here(const std::string& key) {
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
