/*
 * Writes each log event as one line, the caller's plain text or a JSON object built here, to
 * stdout for info and stderr for errors. write picks the form from g_format, which set_format
 * stores; json_string escapes the message, field names and string values, and emit makes the line
 * UTF-8 and sends it with write(2) on the raw descriptor.
 */
#include "util/log.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "util/iso_time.h"
#include "util/text.h"

namespace bilvaro::log {

namespace {

// Atomic so that format() can be read from any thread; the relaxed load relies on the format being
// set before other threads log.
std::atomic<Format> g_format{Format::kText};

void emit(Level level, std::string_view text) {
  // Every line is UTF-8, whatever bytes a client sent in a path or header it names.
  std::string line = replace_invalid_utf8(text);
  line += '\n';
  // One write(2) per line: lines of different threads (and processes sharing the stream)
  // stay whole.
  int fd = level == Level::kError ? STDERR_FILENO : STDOUT_FILENO;
  // Flushing stdio first puts anything buffered there before this line rather than after it.
  std::fflush(level == Level::kError ? stderr : stdout);
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    // A failed or empty write ends the loop and drops the rest of the line; a short write resumes
    // where it stopped.
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void set_format(Format format) { g_format.store(format); }
Format format() { return g_format.load(std::memory_order_relaxed); }

std::string json_string(std::string_view raw) {
  // JSON text is UTF-8: bytes that are not become U+FFFD, so a parser reads every line.
  std::string text = replace_invalid_utf8(raw);
  std::string out = "\"";
  // Unsigned so that bytes of multi-byte UTF-8 are not negative and pass through the default
  // branch unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void write(Level level, std::string_view message, std::initializer_list<Field> fields,
           std::string_view text) {
  if (format() == Format::kText) {
    // A given text line replaces the message, and the error prefix is then not added.
    if (!text.empty()) return emit(level, text);
    return emit(level, level == Level::kError ? "bilvaro-server: " + std::string(message)
                                              : std::string(message));
  }
  std::string line =
      "{\"time\":\"" + utc_iso_millis(std::chrono::system_clock::now()) + "\",\"level\":\"";
  line += level == Level::kError ? "error" : "info";
  line += "\",\"message\":" + json_string(message);
  for (const auto& field : fields) {
    line += ',' + json_string(field.name) + ':';
    if (auto* s = std::get_if<std::string_view>(&field.value)) {
      line += json_string(*s);
    } else if (auto* i = std::get_if<std::int64_t>(&field.value)) {
      line += std::to_string(*i);
    } else {
      double d = std::get<double>(field.value);
      char number[32];
      // Three decimals, so 1.23456 is written 1.235; NaN and infinities have no JSON number and
      // are written 0.000.
      std::snprintf(number, sizeof number, "%.3f", std::isfinite(d) ? d : 0.0);
      line += number;
    }
  }
  line += '}';
  emit(level, std::move(line));
}

void error_in(std::string_view part, std::string_view message) {
  std::string text = std::string(part) + ": " + std::string(message);
  // Because text is given, the text form is "part: message" without the "bilvaro-server: " prefix,
  // while JSON keeps the bare message and adds part as a field.
  write(Level::kError, message, {{"part", part}}, text);
}

}  // namespace bilvaro::log
