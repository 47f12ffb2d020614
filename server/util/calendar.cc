/*
 * Parses and formats the DayKey and MonthKey text as date's year_month_day and year_month, does
 * day and month arithmetic on them, and turns instants into wall-clock time in an IANA zone.
 * parse_day builds on parse_month, so both share its digit checks and year bound. The zone
 * functions treat a lookup that throws as UTC, offset zero.
 */
#include "util/calendar.h"

#include <date/tz.h>

#include <sstream>

#include "util/iso_time.h"

namespace bilvaro {

namespace {
bool digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
int number(std::string_view s) {
  int n = 0;
  // Trusts the caller to have passed digits() first; at most four digits reach it, so the int
  // cannot overflow.
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}
}  // namespace

std::optional<Month> parse_month(std::string_view t) {
  // The shape is checked before number() reads any byte: "2026-1" fails on size and "2026/11" on
  // the dash.
  if (t.size() != 7 || t[4] != '-' || !digits(t.substr(0, 4)) || !digits(t.substr(5, 2))) {
    return std::nullopt;
  }
  int y = number(t.substr(0, 4));
  int m = number(t.substr(5, 2));
  if (y < 1900 || y > 2999 || m < 1 || m > 12) return std::nullopt;
  return Month{date::year{y}, date::month{static_cast<unsigned>(m)}};
}

std::optional<Day> parse_day(std::string_view t) {
  if (t.size() != 10 || t[7] != '-' || !digits(t.substr(8, 2))) return std::nullopt;
  auto m = parse_month(t.substr(0, 7));
  if (!m) return std::nullopt;
  // Two digits give 0..99; ok() then refuses day 00 and days the month lacks, such as
  // "2026-02-30".
  Day d{m->year(), m->month(), date::day{static_cast<unsigned>(number(t.substr(8, 2)))}};
  if (!d.ok()) return std::nullopt;
  return d;
}

std::string month_key(const Month& m) {
  return date::format("%Y-%m", date::sys_days{m / date::day{1}});
}

std::string day_key(const Day& d) { return date::format("%F", date::sys_days{d}); }

Day clamp_day(const Month& m, unsigned day) {
  auto last = date::year_month_day_last{m.year(), date::month_day_last{m.month()}}.day();
  // clamp_day(2026-02, 31) gives 2026-02-28, and day 0 becomes 1 through the max below.
  unsigned d = std::min(day, static_cast<unsigned>(last));
  return Day{m.year(), m.month(), date::day{std::max(1u, d)}};
}

// Going through sys_days lets the count cross month and year ends: 2026-12-31 plus 1 is
// 2027-01-01.
Day add_days(const Day& d, int n) { return Day{date::sys_days{d} + date::days{n}}; }

// The year rolls with the month: 2026-11 plus 3 months is 2027-02.
Month add_months(const Month& m, int n) { return m + date::months{n}; }

bool valid_time_zone(std::string_view name) {
  // The length is bounded before the name reaches the tz database.
  if (name.empty() || name.size() > 64) return false;
  try {
    return date::locate_zone(name) != nullptr;
  } catch (...) {
    return false;
  }
}

LocalTime local_time(std::string_view zone, std::chrono::system_clock::time_point t) {
  auto secs = date::floor<std::chrono::seconds>(t);
  date::local_seconds local;
  try {
    local = date::make_zoned(date::locate_zone(zone), secs).get_local_time();
  } catch (...) {
    // locate_zone throws for an unknown name; the instant is then read as UTC wall-clock time.
    local = date::local_seconds{secs.time_since_epoch()};
  }
  auto day = date::floor<date::days>(local);
  return {Day{date::sys_days{day.time_since_epoch()}}, date::format("%H:%M", local)};
}

std::string local_iso_time(std::string_view zone, std::int64_t micros) {
  auto at = date::floor<std::chrono::milliseconds>(from_unix_micros(micros));
  std::chrono::seconds offset{0};
  try {
    // When the lookup throws, the offset stays 0 and the text ends in +00:00.
    offset = date::locate_zone(zone)->get_info(date::floor<std::chrono::seconds>(at)).offset;
  } catch (...) {
  }
  date::local_time<std::chrono::milliseconds> local{(at + offset).time_since_epoch()};
  std::ostringstream out;
  // The wall-clock time is the instant shifted by the offset; passing &offset lets %Ez print that
  // same offset, with no abbreviation.
  date::to_stream(out, "%FT%T%Ez", local, nullptr, &offset);
  return out.str();
}

}  // namespace bilvaro
