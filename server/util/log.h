// The server's log: one line per event, as plain text (the default) or as one JSON object
// per line for log collectors. Errors go to stderr, everything else to stdout; each line is
// one write, so lines from different threads never interleave.
//
// A JSON line has "time" (UTC, milliseconds), "level", "message" and the event's fields.
// Callers never pass secrets, tokens or query strings as fields: the log is read by
// operators and shipped to other systems.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace bilvaro::log {

enum class Format { kText, kJson };
enum class Level { kInfo, kError };

// Set once at start, before any other thread logs.
void set_format(Format format);
Format format();

struct Field {
  std::string_view name;
  std::variant<std::string_view, std::int64_t, double> value;
};

// In text, `message` as it is (errors prefixed "bilvaro-server: " unless `text` is given:
// then that line instead, for events whose text form is a line of its own, such as the
// access log); in JSON, the message with `fields`.
void write(Level level, std::string_view message, std::initializer_list<Field> fields = {},
           std::string_view text = {});

inline void info(std::string_view message) { write(Level::kInfo, message); }
inline void error(std::string_view message) { write(Level::kError, message); }
// An error of one part of the server: "part: message" in text, the part as a field in JSON.
void error_in(std::string_view part, std::string_view message);

// `text` as a JSON string literal, quotes included.
std::string json_string(std::string_view text);

}  // namespace bilvaro::log
