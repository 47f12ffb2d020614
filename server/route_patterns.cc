#include "route_patterns.h"

#include <array>

namespace bilvaro {

namespace {

constexpr std::size_t kMaxSegments = 6;

// `path`'s segments after the leading '/', at most kMaxSegments + 1 (more cannot match).
std::size_t split_path(std::string_view path, std::array<std::string_view, kMaxSegments + 1>& out) {
  std::size_t n = 0;
  if (path.empty() || path.front() != '/') return 0;
  path.remove_prefix(1);
  while (n < out.size()) {
    auto slash = path.find('/');
    out[n++] = path.substr(0, slash);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return n;
}

struct Pattern {
  std::array<std::string_view, kMaxSegments + 1> segments;
  std::size_t size = 0;
};

const std::vector<Pattern>& split_patterns() {
  static const std::vector<Pattern> kSplit = [] {
    std::vector<Pattern> out;
    for (const auto& p : route_patterns()) {
      Pattern pattern;
      pattern.size = split_path(p, pattern.segments);
      out.push_back(pattern);
    }
    return out;
  }();
  return kSplit;
}

}  // namespace

bool under(std::string_view path, std::string_view prefix) {
  return path.substr(0, prefix.size()) == prefix &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}

const std::vector<std::string>& route_patterns() {
  static const std::vector<std::string> kPatterns = {
      "/healthz",
      "/readyz",
      "/auth/v1/signup",
      "/auth/v1/token",
      "/auth/v1/user",
      "/auth/v1/logout",
      "/auth/v1/verify",
      "/auth/v1/health",
      "/auth/v1/.well-known/jwks.json",
      "/api/v2/me",
      "/api/v2/me/notification-prefs",
      "/api/v2/household",
      "/api/v2/household/join",
      "/api/v2/entries",
      "/api/v2/entries/restore",
      "/api/v2/entries/presets",
      "/api/v2/entries/{id}",
      "/api/v2/months/{month}",
      "/api/v2/categories",
      "/api/v2/categories/order",
      "/api/v2/categories/{id}",
      "/api/v2/categories/{id}/merge",
      "/api/v2/fixed",
      "/api/v2/fixed/{id}",
      "/api/v2/notifications",
      "/api/v2/notifications/read",
      "/api/v2/briefings",
      "/api/v2/briefings/{id}/feedback",
      "/auth/v1/*",
      "/api/v2/*",
      "site",
      "other",
  };
  return kPatterns;
}

std::size_t route_of(std::string_view path) {
  const auto& names = route_patterns();
  std::size_t other = names.size() - 1;
  if (path.empty() || path.front() != '/') return other;
  std::array<std::string_view, kMaxSegments + 1> segments;
  std::size_t n = split_path(path, segments);
  const auto& patterns = split_patterns();
  // The exact routes first (all but the last four), a named segment standing for any one
  // segment; a named route's fixed segments win over a variable one (entries/restore
  // before entries/{id}) by coming first in the list.
  for (std::size_t i = 0; i + 4 < patterns.size(); ++i) {
    const Pattern& p = patterns[i];
    if (p.size != n) continue;
    bool match = true;
    for (std::size_t k = 0; k < n && match; ++k) {
      bool variable = p.segments[k].size() > 1 && p.segments[k].front() == '{';
      match = variable ? !segments[k].empty() : p.segments[k] == segments[k];
    }
    if (match) return i;
  }
  if (under(path, "/auth/v1")) return other - 3;
  if (under(path, "/api/v2")) return other - 2;
  return other - 1;
}

}  // namespace bilvaro
