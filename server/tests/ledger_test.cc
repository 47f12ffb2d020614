// The pure parts of the household service: dates, fixed-cost schedules, cursors,
// suggestions and request-body readers.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "api/cursor.h"
#include "api/list_cache.h"
#include "api/respond.h"
#include "api/suggest.h"
#include "ledger/schedule.h"
#include "util/calendar.h"
#include "util/text.h"

namespace bilvaro {
namespace {

namespace json = boost::json;

Day D(const char* text) { return *parse_day(text); }

TEST(Calendar, ParsesOnlyRealDatesAndMonths) {
  for (const char* good : {"2026-11-14", "2024-02-29", "1900-01-01", "2999-12-31"}) {
    EXPECT_TRUE(parse_day(good).has_value()) << good;
  }
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "26-11-14",
                          "2026-11-14T00", "2026/11/14", "3000-01-01", "", "2026-11-3a"}) {
    EXPECT_FALSE(parse_day(bad).has_value()) << bad;
  }
  EXPECT_TRUE(parse_month("2026-11").has_value());
  EXPECT_FALSE(parse_month("2026-13").has_value());
  EXPECT_FALSE(parse_month("2026-1").has_value());
  // clamp_day puts an out-of-range day on the month's last day: 31 becomes 28 in 2026, and 30
  // becomes 29 in leap 2028.
  EXPECT_EQ(day_key(clamp_day(*parse_month("2026-02"), 31)), "2026-02-28");
  EXPECT_EQ(day_key(clamp_day(*parse_month("2028-02"), 30)), "2028-02-29");
}

TEST(Calendar, LocalTimeFollowsTheZone) {
  // 2026-03-30 15:30 UTC is already 31 March in Seoul, still the 30th in New York.
  auto t = std::chrono::sys_days{std::chrono::year{2026} / 3 / 30} + std::chrono::hours(15) +
           std::chrono::minutes(30);
  // 15:30 UTC plus nine hours is 00:30 on the 31st in Seoul; New York is four hours behind on
  // daylight time, 11:30 on the 30th.
  auto seoul = local_time("Asia/Seoul", t);
  EXPECT_EQ(day_key(seoul.day), "2026-03-31");
  EXPECT_EQ(seoul.hhmm, "00:30");
  EXPECT_EQ(day_key(local_time("America/New_York", t).day), "2026-03-30");
  EXPECT_TRUE(valid_time_zone("Asia/Seoul"));
  EXPECT_FALSE(valid_time_zone("Mars/Olympus"));
  // An empty name is refused the same as an unknown one.
  EXPECT_FALSE(valid_time_zone(""));
}

TEST(Calendar, IsoTimesCarryTheZonesOffset) {
  // 23:30:05.250 UTC on 4 April 2026: 5 April in Seoul, 4 April in New York (daylight time),
  // and the zone's offset whatever it is on that date.
  std::int64_t micros = (std::int64_t{1775345405} * 1000 + 250) * 1000;
  struct Case {
    const char* zone;
    const char* expected;
  } cases[] = {
      {"Asia/Seoul", "2026-04-05T08:30:05.250+09:00"},
      {"America/New_York", "2026-04-04T19:30:05.250-04:00"},
      {"Asia/Kolkata", "2026-04-05T05:00:05.250+05:30"},
      {"UTC", "2026-04-04T23:30:05.250+00:00"},
      {"Mars/Olympus", "2026-04-04T23:30:05.250+00:00"},
  };
  // Kolkata shows a half-hour offset, +05:30; an unknown zone is written as UTC with +00:00 rather
  // than failing.
  for (const auto& c : cases) EXPECT_EQ(local_iso_time(c.zone, micros), c.expected) << c.zone;
  // At midnight UTC New York is on winter time, -05:00, so the local day is still the previous
  // year; milliseconds are written as three digits even when zero.
  EXPECT_EQ(local_iso_time("America/New_York", std::int64_t{1767225600} * 1'000'000),
            "2025-12-31T19:00:00.000-05:00");
}

TEST(Text, DisplayNameIsTheAddressesLocalPart) {
  // The display name is the text before the first @.
  EXPECT_EQ(default_display_name("jiwoo.kim@example.com"), "jiwoo.kim");
  EXPECT_EQ(default_display_name("a@b@example.com"), "a");
  EXPECT_EQ(default_display_name("no-at-sign"), "no-at-sign");
  // With no @ at all, or with nothing before the first one, the whole text is kept.
  EXPECT_EQ(default_display_name("@example.com"), "@example.com");
}

using ledger::Frequency;
using ledger::Schedule;

TEST(Schedule, MonthlyDaysClampInShortMonths) {
  Schedule s{Frequency::kMonthly, 31, D("2026-01-31")};
  auto dates = ledger::occurrences_between(s, D("2026-01-01"), D("2026-05-01"), 10);
  std::vector<std::string> keys;
  for (auto& d : dates) keys.push_back(day_key(d));
  EXPECT_EQ(keys,
            (std::vector<std::string>{"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30"}));
}

TEST(Schedule, FirstAnchorIsTheNextMatchingDayFromToday) {
  struct Case {
    Frequency f;
    unsigned day;
    const char* today;
    const char* anchor;
  };
  const Case cases[] = {
      {Frequency::kMonthly, 20, "2026-11-14", "2026-11-20"},
      {Frequency::kMonthly, 3, "2026-11-14", "2026-12-03"},
      {Frequency::kMonthly, 14, "2026-11-14", "2026-11-14"},
      {Frequency::kMonthly, 31, "2026-02-10", "2026-02-28"},
      {Frequency::kYearly, 5, "2026-12-20", "2027-01-05"},
      {Frequency::kDaily, 9, "2026-11-14", "2026-11-14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_key(ledger::first_anchor(c.f, c.day, D(c.today))), c.anchor) << c.today;
  }
}

TEST(Schedule, NextDateAndPaidFollowRecordingAndTheCalendar) {
  struct Case {
    const char* name;
    Schedule s;
    bool automatic;
    std::optional<Day> recorded;
    const char* today;
    const char* next;
    bool paid;
  };
  const Case cases[] = {
      // A manual monthly cost is settled once its day has passed; due today is still unpaid.
      {"manual due later",
       {Frequency::kMonthly, 25, D("2026-11-25")},
       false,
       {},
       "2026-11-14",
       "2026-11-25",
       false},
      {"manual due today",
       {Frequency::kMonthly, 14, D("2026-10-14")},
       false,
       {},
       "2026-11-14",
       "2026-11-14",
       false},
      {"manual passed",
       {Frequency::kMonthly, 5, D("2026-10-05")},
       false,
       {},
       "2026-11-14",
       "2026-12-05",
       true},
      // An automatic one is settled only once recorded.
      {"auto due, not yet recorded",
       {Frequency::kMonthly, 14, D("2026-10-14")},
       true,
       D("2026-10-14"),
       "2026-11-14",
       "2026-11-14",
       false},
      {"auto recorded today",
       {Frequency::kMonthly, 14, D("2026-10-14")},
       true,
       D("2026-11-14"),
       "2026-11-14",
       "2026-12-14",
       true},
      // Created after this month's day: begins next month, this month reads as settled.
      {"starts next month",
       {Frequency::kMonthly, 3, D("2026-12-03")},
       false,
       {},
       "2026-11-14",
       "2026-12-03",
       true},
      {"weekly",
       {Frequency::kWeekly, 2, D("2026-11-02")},
       true,
       D("2026-11-09"),
       "2026-11-14",
       "2026-11-16",
       false},
      {"yearly in another month",
       {Frequency::kYearly, 1, D("2027-03-01")},
       true,
       {},
       "2026-11-14",
       "2027-03-01",
       false},
  };
  for (const auto& c : cases) {
    auto state = ledger::fixed_state(c.s, c.automatic, c.recorded, D(c.today));
    EXPECT_EQ(day_key(state.next), c.next) << c.name;
    EXPECT_EQ(state.paid, c.paid) << c.name;
  }
}

TEST(Cursor, RoundTripsAndRefusesForgeries) {
  api::CursorKey key{"2026-11-14", 1797094236123456, "0b7c2a52-6c1e-4b8a-9d55-6f1f2b7f5e01"};
  // Encoding and then decoding must give back day, created and id unchanged.
  auto back = api::decode_cursor(api::encode_cursor(key));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->day, key.day);
  EXPECT_EQ(back->created, key.created);
  EXPECT_EQ(back->id, key.id);
  // Each must decode to nothing: empty text, text that is no encoded cursor at all, and two
  // encoded cursors whose fields fail validation.
  const char* forged[] = {"", "garbage", "YzF8MjAyNi0xMS0xNHwxfHg",  // c1|2026-11-14|1|x
                          "YzF8MjAyNi0wMi0zMHwxfDBiN2MyYTUyLTZjMWUtNGI4YS05ZDU1LTZmMWYyYjdmNWUwMQ"};
  for (const char* f : forged) EXPECT_FALSE(api::decode_cursor(f).has_value()) << f;
}

TEST(Suggest, FoldsCaseButKeepsKorean) {
  // Latin letters fold to lower case, accented ones included, and Hangul passes through unchanged.
  EXPECT_EQ(api::fold_text("Starbucks 강남 ÉCOLE"), "starbucks 강남 école");
  // Full-width letters and digits fold to plain ASCII as well as to lower case.
  EXPECT_EQ(api::fold_text("ＧＳ２５"), "gs25");
}

TEST(Suggest, HistoryFirstThenEverydayKeywords) {
  std::vector<api::CategoryRef> cats = {
      {"food", "식비"}, {"cafe", "카페/간식"}, {"move", "교통"}, {"shop", "온라인쇼핑"}};
  // History rows pair a name with a category and a count; the "gone" row names a category not in
  // cats, so it is never suggested despite its count of 50.
  std::vector<api::HistoryRow> history = {
      {"스타벅스 역삼", "shop", 1}, {"starbucks", "food", 3}, {"gone", "deleted-category", 50}};
  // Exact name beats similar names; everyday knowledge (cafe) comes after history.
  EXPECT_EQ(api::suggest_categories("STARBUCKS", history, cats),
            (std::vector<std::string>{"food", "cafe"}));
  // The exact Korean history name gives shop first, ahead of the keyword match for cafe.
  EXPECT_EQ(api::suggest_categories("스타벅스 역삼", history, cats),
            (std::vector<std::string>{"shop", "cafe"}));
  // With no history, only keywords apply, and the taxi name maps to the transport category.
  EXPECT_EQ(api::suggest_categories("카카오T 택시", {}, cats), (std::vector<std::string>{"move"}));
  // Short ASCII keywords match only as words: "cu" is a store, "cucumber" is not.
  std::vector<api::CategoryRef> mart = {{"mart", "마트/장보기"}};
  EXPECT_EQ(api::suggest_categories("CU 역삼점", {}, mart), (std::vector<std::string>{"mart"}));
  EXPECT_TRUE(api::suggest_categories("cucumber", {}, mart).empty());
  // A renamed default category is no longer suggested by keyword.
  EXPECT_TRUE(api::suggest_categories("스타벅스", {}, {{"x", "커피값"}}).empty());
}

TEST(BodyReaders, CollectEveryProblem) {
  auto body =
      json::parse(R"({"name":"  ","ids":["x"],"on":1,"kind":"gift","id":"ABC"})").as_object();
  api::Problems p;
  // "id" is missing from the allowed list, which yields the first problem, "unknown field id"; the
  // list keeps the order of the calls.
  api::refuse_unknown(body, {"name", "ids", "on", "kind"}, p);
  // The readers keep going after a failure and append to p, so one request reports all five
  // problems together.
  EXPECT_FALSE(api::read_text(body["name"], "name", {}, p).has_value());
  EXPECT_FALSE(api::read_ids(body["ids"], "ids", 10, p).has_value());
  EXPECT_FALSE(api::read_bool(body["on"], "on", p).has_value());
  EXPECT_FALSE(api::read_choice(body["kind"], "kind", {"expense", "income"}, p).has_value());
  EXPECT_EQ(p.list, (std::vector<std::string>{"unknown field id", "name must not be empty",
                                              "ids must hold ids only", "on must be true or false",
                                              "kind must be one of expense, income"}));
  api::Problems none;
  // The bounds {1, 3} count characters: " 가나다 " is trimmed to three Hangul characters (nine bytes
  // in UTF-8) and accepted, while four characters are refused.
  auto text = api::read_text(json::value(" 가나다 "), "name", {1, 3}, none);
  EXPECT_EQ(text, "가나다");
  EXPECT_FALSE(api::read_text(json::value("가나다라"), "name", {1, 3}, none).has_value());
  // A control character makes the text invalid.
  EXPECT_FALSE(api::read_text(json::value("a\x01"), "name", {}, none).has_value());
  EXPECT_FALSE(api::parse_object("[1]").ok());
  EXPECT_FALSE(api::parse_object("{").ok());
  // Empty text parses as an empty object; an array or truncated JSON is refused.
  EXPECT_TRUE(api::parse_object("").ok());
}

// The text of a remembered answer, or "(none)".
std::string text(const api::ListCache::Body& body) { return body ? *body : "(none)"; }

TEST(ListCache, ServesOnlyTheCurrentVersionAndStaysWithinItsSize) {
  // Room for four of the answers below with their keys and bookkeeping, not five.
  api::ListCache cache(4 * (90 + api::ListCache::kEntryOverhead) + 2 * (16 + 2 + 2 + 2) + 128);
  cache.put("h1?month=2026-11", 3, std::string(90, 'a'));
  EXPECT_EQ(text(cache.get("h1?month=2026-11", 3)), std::string(90, 'a'));
  // The stored version is 3; asking for version 4 is a miss, because the data has moved on.
  EXPECT_EQ(cache.get("h1?month=2026-11", 4), nullptr);  // the data changed since
  EXPECT_EQ(cache.get("h2?month=2026-11", 3), nullptr);
  // An answer built from older data never replaces a newer one.
  cache.put("h1?month=2026-11", 2, std::string(90, 'b'));
  EXPECT_EQ(text(cache.get("h1?month=2026-11", 3)), std::string(90, 'a'));
  // Past its size the least recently used answers go first.
  cache.put("k2", 1, std::string(90, 'c'));
  cache.put("k3", 1, std::string(90, 'd'));
  // This get marks the h1 answer as recently used, so once k4 and k5 push the cache past its size,
  // k2 is evicted first and h1 stays.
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
    // Each key is about 2,005 characters; with keys counted twice, 1 MiB holds at most 1,048,576 /
    // (4,000 + overhead) entries, which is 262 or fewer.
    cache.put(std::to_string(i) + std::string(2'000, 'a'), 1, "[]");
  }
  EXPECT_LE(cache.bytes(), kMax);
  EXPECT_LE(cache.size(), kMax / (2 * 2'000 + api::ListCache::kEntryOverhead));
  // Eviction takes the oldest, so the last key put is still present.
  EXPECT_NE(cache.get("19999" + std::string(2'000, 'a'), 1), nullptr);  // the newest stay
  // Empty keys and answers still cost their bookkeeping.
  api::ListCache small(10 * api::ListCache::kEntryOverhead);
  // A capacity of ten overheads caps the cache at ten entries even when keys and answers are
  // nearly empty.
  for (int i = 0; i < 1'000; ++i) small.put(std::to_string(i), 1, "");
  EXPECT_LE(small.size(), 10u);
}

TEST(ListCache, KeysNameTheParsedQueryOnly) {
  using store::Params;
  const std::string where = " WHERE household_id = ? AND month = ?";
  // The same condition, parameters and page size always give the same key.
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
  // Every pair must differ; a null parameter and an empty string in particular must not collide.
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    for (std::size_t j = i + 1; j < std::size(keys); ++j) EXPECT_NE(keys[i], keys[j]) << i << j;
  }
}

}  // namespace
}  // namespace bilvaro
