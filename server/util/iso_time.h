// Instants as text, in the formats the server writes: RFC 3339 in UTC for the wire and the
// logs, the RFC 5322 date of a mail header, and the one form the --now option reads. Every
// format is written by date/tz here, so no caller formats a time of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bilvaro {

// "2026-04-05T08:30:00Z"; a fraction of a second is cut off.
std::string utc_iso_seconds(std::chrono::system_clock::time_point t);
// "2026-04-05T08:30:00.123Z"; what is finer than a millisecond is cut off.
std::string utc_iso_millis(std::chrono::system_clock::time_point t);
// `seconds` and `micros` since the epoch, as the store keeps instants.
std::chrono::system_clock::time_point from_unix_seconds(std::int64_t seconds);
std::chrono::system_clock::time_point from_unix_micros(std::int64_t micros);
// The instant as microseconds since the epoch, as the store keeps it (from_unix_micros undone).
std::int64_t unix_micros(std::chrono::system_clock::time_point t);

// The Date header of a mail: "Sun, 05 Apr 2026 08:30:00 +0000".
std::string mail_date(std::chrono::system_clock::time_point t);

// "2026-04-05T08:30:00" or "2026-04-05T08:30:00Z" read as UTC; nullopt for other text.
std::optional<std::chrono::sys_seconds> parse_utc_iso_seconds(std::string_view text);

}  // namespace bilvaro
