#include "route_patterns.h"

#include <array>

namespace bilvaro {

namespace {

constexpr std::size_t kMaxSegments = 7;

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

namespace {

struct Route {
  std::string_view pattern;
  std::string_view methods;  // what the route serves, as an Allow header lists them
};

// Every route of the server with the methods it serves (HEAD wherever GET is: the server
// answers it from GET), then the catch-alls, which serve nothing of their own.
constexpr Route kRoutes[] = {
    {"/healthz", "GET, HEAD"},
    {"/readyz", "GET, HEAD"},
    {"/auth/v1/signup", "POST"},
    {"/auth/v1/token", "POST"},
    {"/auth/v1/user", "GET, HEAD"},
    {"/auth/v1/logout", "POST"},
    {"/auth/v1/verify", "GET, HEAD"},
    {"/auth/v1/health", "GET, HEAD"},
    {"/auth/v1/.well-known/jwks.json", "GET, HEAD"},
    {"/api/v2/me", "GET, HEAD, PATCH, DELETE"},
    {"/api/v2/me/notification-prefs", "PATCH"},
    {"/api/v2/household", "POST, PATCH"},
    {"/api/v2/household/join", "POST"},
    {"/api/v2/entries", "GET, HEAD, POST, PATCH, DELETE"},
    {"/api/v2/entries/restore", "POST"},
    {"/api/v2/entries/presets", "GET, HEAD"},
    {"/api/v2/entries/{id}", "PATCH"},
    {"/api/v2/months/{month}", "GET, HEAD"},
    {"/api/v2/categories", "GET, HEAD, POST"},
    {"/api/v2/categories/order", "PUT"},
    {"/api/v2/categories/{id}", "PATCH, DELETE"},
    {"/api/v2/categories/{id}/merge", "POST"},
    {"/api/v2/fixed", "GET, HEAD, POST"},
    {"/api/v2/fixed/{id}", "PATCH, DELETE"},
    {"/api/v2/notifications", "GET, HEAD"},
    {"/api/v2/notifications/read", "POST"},
    {"/api/v2/briefings", "GET, HEAD"},
    {"/api/v2/briefings/{id}/feedback", "POST"},
    {"/api/v2/briefings/{id}/actions/{actionId}/done", "POST"},
    {"/auth/v1/*", ""},
    {"/api/v2/*", ""},
    {"site", ""},
    {"other", ""},
};

}  // namespace

const std::vector<std::string>& route_patterns() {
  static const std::vector<std::string> kPatterns = [] {
    std::vector<std::string> out;
    for (const auto& route : kRoutes) out.emplace_back(route.pattern);
    return out;
  }();
  return kPatterns;
}

std::string_view allowed_methods(std::size_t route) {
  return route < std::size(kRoutes) ? kRoutes[route].methods : std::string_view();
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
