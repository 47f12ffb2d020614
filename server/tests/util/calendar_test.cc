/*
 * Checks the calendar helpers: strict parsing of YYYY-MM-DD days and YYYY-MM months, clamping a
 * day number to its month's length, and turning an instant into a zone's local day, HH:MM and ISO
 * text with offset. Results are compared as strings, with days rendered through day_key.
 */
#include "util/calendar.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Calendar, ParsesOnlyRealDatesAndMonths) {
  // A leap day, and the first and last years of the accepted range, all parse.
  for (const char* good : {"2026-11-14", "2024-02-29", "1900-01-01", "2999-12-31"}) {
    EXPECT_TRUE(parse_day(good).has_value()) << good;
  }
  // Refused here: 29 February of a common year, month 13 or 0, unpadded fields, two-digit years,
  // trailing text, other separators, year 3000, empty input and a non-digit.
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "26-11-14",
                          "2026-11-14T00", "2026/11/14", "3000-01-01", "", "2026-11-3a"}) {
    EXPECT_FALSE(parse_day(bad).has_value()) << bad;
  }
  EXPECT_TRUE(parse_month("2026-11").has_value());
  EXPECT_FALSE(parse_month("2026-13").has_value());
  EXPECT_FALSE(parse_month("2026-1").has_value());
  // clamp_day caps the day at the month's length: 31 in February 2026 gives 28, and 30 in
  // leap-year February 2028 gives 29.
  EXPECT_EQ(day_key(clamp_day(*parse_month("2026-02"), 31)), "2026-02-28");
  EXPECT_EQ(day_key(clamp_day(*parse_month("2028-02"), 30)), "2028-02-29");
}

TEST(Calendar, LocalTimeFollowsTheZone) {
  // 2026-03-30 15:30 UTC is already 31 March in Seoul, still the 30th in New York.
  auto t = std::chrono::sys_days{std::chrono::year{2026} / 3 / 30} + std::chrono::hours(15) +
           std::chrono::minutes(30);
  // Seoul is nine hours ahead, so 15:30 UTC becomes 00:30 on the next day.
  auto seoul = local_time("Asia/Seoul", t);
  EXPECT_EQ(day_key(seoul.day), "2026-03-31");
  EXPECT_EQ(seoul.hhmm, "00:30");
  EXPECT_EQ(day_key(local_time("America/New_York", t).day), "2026-03-30");
  EXPECT_TRUE(valid_time_zone("Asia/Seoul"));
  EXPECT_FALSE(valid_time_zone("Mars/Olympus"));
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
  for (const auto& c : cases) EXPECT_EQ(local_iso_time(c.zone, micros), c.expected) << c.zone;
  // In winter New York is five hours behind, so midnight UTC lands at 19:00 the day before, with
  // -05:00 in place of the daylight -04:00.
  EXPECT_EQ(local_iso_time("America/New_York", std::int64_t{1767225600} * 1'000'000),
            "2025-12-31T19:00:00.000-05:00");
}

}  // namespace
}  // namespace bilvaro
