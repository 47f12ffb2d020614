/*
 * Tests writing one instant as UTC ISO seconds, ISO milliseconds and a mail-style date, and
 * reading UTC ISO seconds strictly.
 */
#include "util/iso_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

namespace bilvaro {
namespace {

TEST(IsoTime, WritesEachFormatFromOneInstant) {
  using std::chrono::milliseconds;
  const auto instant = from_unix_micros(1'775'377'800'123'999);  // 2026-04-05 08:30:00.123999
  EXPECT_EQ(utc_iso_seconds(instant), "2026-04-05T08:30:00Z");
  // 123999 microseconds give .123, because the fraction is truncated.
  EXPECT_EQ(utc_iso_millis(instant), "2026-04-05T08:30:00.123Z");  // cut, never rounded up
  EXPECT_EQ(mail_date(instant), "Sun, 05 Apr 2026 08:30:00 +0000");
  EXPECT_EQ(utc_iso_seconds(from_unix_seconds(0)), "1970-01-01T00:00:00Z");
  // 29 February 2028 checks a leap day together with the last millisecond of a second.
  EXPECT_EQ(utc_iso_millis(from_unix_seconds(1'835'481'599) + milliseconds(999)),
            "2028-02-29T23:59:59.999Z");
  EXPECT_EQ(mail_date(from_unix_seconds(1'835'481'599)), "Tue, 29 Feb 2028 23:59:59 +0000");
}

TEST(IsoTime, ReadsUtcSecondsAndNothingElse) {
  const std::chrono::sys_seconds expected{std::chrono::seconds{1'775'377'800}};
  EXPECT_EQ(parse_utc_iso_seconds("2026-04-05T08:30:00Z"), expected);
  // A missing Z is accepted, but missing seconds, a space separator, another offset, a doubled Z
  // or an impossible date are all refused.
  EXPECT_EQ(parse_utc_iso_seconds("2026-04-05T08:30:00"), expected);
  for (std::string_view bad : {"", "Z", "2026-04-05", "2026-04-05T08:30", "2026-04-05 08:30:00Z",
                               "2026-04-05T08:30:00+09:00", "2026-04-05T08:30:00ZZ",
                               "2026-02-30T00:00:00Z", "2026-13-01T00:00:00Z", "now"}) {
    EXPECT_FALSE(parse_utc_iso_seconds(bad)) << bad;
  }
}

}  // namespace
}  // namespace bilvaro
