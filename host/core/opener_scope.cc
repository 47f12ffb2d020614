/*
 * Decides whether an open_url command may hand its address to the system. The address must match
 * one of two glob patterns, and no program may be named.
 */
#include "host/core/opener_scope.h"

#include <array>

namespace bilvaro {

bool GlobMatch(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtrack point: the last "*" seen.
  size_t p = 0;
  size_t t = 0;
  size_t star = std::string_view::npos;
  size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Status CheckOpenUrl(const boost::json::object& args, std::string* url) {
  static constexpr std::array<std::string_view, 2> kScope = {"https://*", "mailto:*"};
  const boost::json::value* given = args.if_contains("url");
  if (given == nullptr || !given->is_string()) {
    return Status::Error("invalid args `url` for command open_url: expected a string");
  }
  const std::string_view text = given->get_string();
  const boost::json::value* with = args.if_contains("with");
  // A "with" that is present and not null fails at once, even for an https address.
  bool in_scope = with == nullptr || with->is_null();
  if (in_scope) {
    in_scope = false;
    for (std::string_view pattern : kScope) {
      if (GlobMatch(pattern, text)) in_scope = true;
    }
  }
  if (!in_scope) return Status::Error("Not allowed to open url " + std::string(text));
  *url = std::string(text);
  return Status::Ok();
}

}  // namespace bilvaro
