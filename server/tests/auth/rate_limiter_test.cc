#include "auth/rate_limiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/store/engines.h"
#include "util/crypto.h"

namespace bilvaro::auth {
namespace {

TEST(RateLimiter, SpendsTheBurstThenRefillsEvenlyPerKey) {
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  RateLimiter limiter(3, std::chrono::seconds(60), [&] { return now; });
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("b"));  // keys are independent
  now += std::chrono::seconds(19);  // one request comes back every 20 s
  EXPECT_FALSE(limiter.allow("a"));
  now += std::chrono::seconds(1);
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
  now += std::chrono::hours(5);  // refills only up to the burst
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
}

// A limiter given the database, on both engines.
using SharedRateLimiter = testing::Storage;

TEST_P(SharedRateLimiter, RateLimitsOfServersOnOnePostgresDatabaseSpendOneBurst) {
  // A second pool on the same database stands for a second server.
  auto other = store::open_database(location_, 4);
  ASSERT_TRUE(other.ok()) << other.error().message;
  const std::string name = "test-" + random_uuid();
  // 20 per hour: the refill during the test stays far below one request.
  RateLimiter here(20, std::chrono::hours(1), *db_, name);
  RateLimiter there(20, std::chrono::hours(1), **other, name);
  std::atomic<int> allowed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        if (((t + i) % 2 ? here : there).allow("203.0.113.9")) ++allowed;
      }
    });
  }
  for (auto& t : threads) t.join();
  bool shared = GetParam() == store::Engine::kPostgres;
  // SQLite has one server per data folder: each limiter counts on its own.
  EXPECT_EQ(allowed.load(), shared ? 20 : 40);
  if (!shared) return;
  // The 60 refused requests left the bucket empty, not in debt: another key is untouched.
  auto row = db_->query("SELECT tokens FROM rate_buckets WHERE name = ? AND key = ?",
                        {name, "203.0.113.9"});
  ASSERT_TRUE(row.ok() && row->rows.size() == 1);
  double tokens = std::stod(row->text(0, 0));
  EXPECT_GE(tokens, 0.0);
  EXPECT_LT(tokens, 1.0);
  EXPECT_TRUE(there.allow("198.51.100.1"));
}

BILVARO_ON_BOTH_ENGINES(SharedRateLimiter);

}  // namespace
}  // namespace bilvaro::auth
