#include "api/list_cache.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

// The text of a remembered answer, or "(none)".
std::string text(const api::ListCache::Body& body) { return body ? *body : "(none)"; }

TEST(ListCache, ServesOnlyTheCurrentVersionAndStaysWithinItsSize) {
  // Room for four of the answers below with their keys and bookkeeping, not five.
  api::ListCache cache(4 * (90 + api::ListCache::kEntryOverhead) + 2 * (16 + 2 + 2 + 2) + 128);
  cache.put("h1?month=2026-11", 3, std::string(90, 'a'));
  EXPECT_EQ(text(cache.get("h1?month=2026-11", 3)), std::string(90, 'a'));
  EXPECT_EQ(cache.get("h1?month=2026-11", 4), nullptr);  // the data changed since
  EXPECT_EQ(cache.get("h2?month=2026-11", 3), nullptr);
  // An answer built from older data never replaces a newer one.
  cache.put("h1?month=2026-11", 2, std::string(90, 'b'));
  EXPECT_EQ(text(cache.get("h1?month=2026-11", 3)), std::string(90, 'a'));
  // Past its size the least recently used answers go first.
  cache.put("k2", 1, std::string(90, 'c'));
  cache.put("k3", 1, std::string(90, 'd'));
  EXPECT_NE(cache.get("h1?month=2026-11", 3), nullptr);
  cache.put("k4", 1, std::string(90, 'e'));
  cache.put("k5", 1, std::string(90, 'f'));
  EXPECT_EQ(cache.get("k2", 1), nullptr);
  EXPECT_NE(cache.get("h1?month=2026-11", 3), nullptr);
  EXPECT_NE(cache.get("k5", 1), nullptr);
  // An answer larger than a quarter of the whole is not kept at all.
  cache.put("big", 1, std::string(200, 'g'));
  EXPECT_EQ(cache.get("big", 1), nullptr);
}

TEST(ListCache, KeysAndBookkeepingCountSoManyDistinctQueriesStayBounded) {
  constexpr std::size_t kMax = 1 << 20;
  api::ListCache cache(kMax);
  // Tiny answers under long distinct keys: counting answers alone would keep them all.
  for (int i = 0; i < 20'000; ++i) {
    cache.put(std::to_string(i) + std::string(2'000, 'a'), 1, "[]");
  }
  EXPECT_LE(cache.bytes(), kMax);
  EXPECT_LE(cache.size(), kMax / (2 * 2'000 + api::ListCache::kEntryOverhead));
  EXPECT_NE(cache.get("19999" + std::string(2'000, 'a'), 1), nullptr);  // the newest stay
  // Empty keys and answers still cost their bookkeeping.
  api::ListCache small(10 * api::ListCache::kEntryOverhead);
  for (int i = 0; i < 1'000; ++i) small.put(std::to_string(i), 1, "");
  EXPECT_LE(small.size(), 10u);
}

TEST(ListCache, KeepsEachAnswerCompressedBesideItAndCountsEveryForm) {
  std::string list = "[";
  for (int i = 0; i < 200; ++i)
    list += R"({"name":"점심 )" + std::to_string(i) + R"(","amount":12000},)";
  list.back() = ']';
  api::ListCache cache;
  cache.put("month", 1, list);
  auto answer = cache.find("month", 1);
  ASSERT_NE(answer, nullptr);
  ASSERT_TRUE(answer->gzip && answer->br);
  EXPECT_EQ(*answer->plain, list);
  EXPECT_EQ(cache.get("month", 1), answer->plain);
  // A later read hands out the very bytes made when the answer was filed.
  auto again = cache.find("month", 1);
  EXPECT_EQ(again->gzip, answer->gzip);
  EXPECT_EQ(again->br, answer->br);
  EXPECT_EQ(cache.bytes(), 2 * std::string("month").size() + list.size() + answer->gzip->size() +
                               answer->br->size() + api::ListCache::kEntryOverhead);
  EXPECT_EQ(cache.find("month", 2), nullptr);
}

TEST(ListCache, KeysNameTheParsedQueryOnly) {
  using store::Params;
  const std::string where = " WHERE household_id = ? AND month = ?";
  EXPECT_EQ(api::list_key(where, Params{"h1", "2026-11"}, 500),
            api::list_key(where, Params{"h1", "2026-11"}, 500));
  // Households, values, conditions and page sizes each tell lists apart.
  const std::string keys[] = {
      api::list_key(where, Params{"h1", "2026-11"}, 500),
      api::list_key(where, Params{"h2", "2026-11"}, 500),
      api::list_key(where, Params{"h1", "2026-12"}, 500),
      api::list_key(where, Params{"h1", "2026-11"}, 50),
      api::list_key(" WHERE household_id = ?", Params{"h1", "2026-11"}, 500),
      api::list_key(where, Params{"h1", std::nullopt}, 500),
      api::list_key(where, Params{"h1", ""}, 500),
  };
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    for (std::size_t j = i + 1; j < std::size(keys); ++j) EXPECT_NE(keys[i], keys[j]) << i << j;
  }
}

}  // namespace
}  // namespace bilvaro
