// Calendar dates and IANA time zones. Dates travel as DayKey text ("2026-11-14") and
// months as MonthKey text ("2026-11"); parsing is strict: four-digit year, two-digit month
// and day, and a day that exists in that month.
#pragma once

#include <date/date.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace bilvaro {

using Day = date::year_month_day;
using Month = date::year_month;

// Years outside 1900..2999 are refused: no ledger needs them, and bounding them keeps
// every date arithmetic far from overflow.
std::optional<Day> parse_day(std::string_view text);
std::optional<Month> parse_month(std::string_view text);
std::string day_key(const Day& d);
std::string month_key(const Month& m);

// The day `day` (1..31) of `m`, clamped to the month's last day.
Day clamp_day(const Month& m, unsigned day);
Day add_days(const Day& d, int n);
Month add_months(const Month& m, int n);

// True when `name` names a zone of the system's IANA database.
bool valid_time_zone(std::string_view name);

struct LocalTime {
  Day day;
  std::string hhmm;  // "09:05"
};
// The wall-clock date and time in zone `name` at `t`; UTC when the zone is unknown.
LocalTime local_time(std::string_view zone, std::chrono::system_clock::time_point t);

// `micros` (since the epoch) as ISO 8601 wall-clock time in zone `name` with its offset,
// "2026-04-05T08:30:00.000+09:00", so the first ten characters are the local date; the
// offset is +00:00 when the zone is unknown.
std::string local_iso_time(std::string_view zone, std::int64_t micros);

}  // namespace bilvaro
