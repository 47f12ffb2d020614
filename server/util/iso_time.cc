#include "util/iso_time.h"

// GCC 12 takes a variable of date's parser, assigned on every path that reads it, for one
// that may be read uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <date/date.h>
#pragma GCC diagnostic pop

#include <sstream>

namespace bilvaro {

namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;
}  // namespace

std::string utc_iso_seconds(std::chrono::system_clock::time_point t) {
  return date::format("%FT%TZ", date::floor<seconds>(t));
}

std::string utc_iso_millis(std::chrono::system_clock::time_point t) {
  return date::format("%FT%TZ", date::floor<milliseconds>(t));
}

std::chrono::system_clock::time_point from_unix_seconds(std::int64_t s) {
  return std::chrono::system_clock::time_point{seconds{s}};
}

std::chrono::system_clock::time_point from_unix_micros(std::int64_t micros) {
  return std::chrono::system_clock::time_point{std::chrono::microseconds{micros}};
}

std::int64_t unix_micros(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

std::string mail_date(std::chrono::system_clock::time_point t) {
  // The day and month names are RFC 5322's English ones whatever the process's locale.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  date::to_stream(out, "%a, %d %b %Y %T +0000", date::floor<seconds>(t));
  return out.str();
}

std::optional<std::chrono::sys_seconds> parse_utc_iso_seconds(std::string_view text) {
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  std::chrono::sys_seconds t;
  in >> date::parse("%FT%T", t);
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return t;
}

}  // namespace bilvaro
