#include "routes.h"

#include <algorithm>
#include <array>

namespace bilvaro {

using http::Request;
using http::Response;

namespace {
bool under(std::string_view path, std::string_view prefix) {
  return path.substr(0, prefix.size()) == prefix &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}
}  // namespace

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

Response error_for_path(std::string_view path, const Error& error) {
  if (under(path, "/auth/v1")) return auth::auth_error_response(error);
  if (under(path, "/api/v2")) return api::envelope_error(error);
  return Response::text(error.status, error.message + "\n");
}

Router::Router(store::Database& db, auth::AuthService* auth, api::Api& api, const http::Site& site,
               std::vector<std::string> cors_origins)
    : db_(db), auth_(auth), api_(api), site_(site), cors_origins_(std::move(cors_origins)) {}

Response Router::handle(const Request& request) {
  Response response;
  if (request.method == "OPTIONS") {
    response.status = 204;
    auto origin = request.header("origin");
    if (origin &&
        std::find(cors_origins_.begin(), cors_origins_.end(), *origin) != cors_origins_.end()) {
      response.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
      response.set_header("Access-Control-Allow-Headers",
                          "apikey, authorization, content-type, x-client-info, "
                          "x-supabase-api-version, accept");
      response.set_header("Access-Control-Max-Age", "600");
    }
  } else {
    response = dispatch(request);
  }
  finish(request, response);
  return response;
}

std::optional<Response> Router::quick(const Request& request) {
  if (!under(request.path, "/api/v2")) return std::nullopt;
  auto response = api_.quick(request);
  if (response) finish(request, *response);
  return response;
}

void Router::finish(const Request& request, Response& response) const {
  auto origin = request.header("origin");
  bool allowed = origin && std::find(cors_origins_.begin(), cors_origins_.end(), *origin) !=
                               cors_origins_.end();
  if (allowed) {
    response.set_header("Access-Control-Allow-Origin", std::string(*origin));
    response.set_header("Access-Control-Expose-Headers", "x-supabase-api-version");
  }
  response.set_header("Vary", "Origin");
  response.set_header("X-Content-Type-Options", "nosniff");
}

Response Router::dispatch(const Request& request) {
  const std::string& path = request.path;
  if (path == "/healthz") return Response::json(200, R"({"status":"ok"})");
  if (path == "/readyz") {
    return db_.ping() ? Response::json(200, R"({"status":"ready"})")
                      : Response::json(503, R"({"status":"database unreachable"})");
  }
  if (under(path, "/auth/v1")) {
    if (!auth_) {
      return auth::auth_error_response(
          {404, "not_found", "This server's authentication service is off: accounts are external"});
    }
    return auth_->handle(request);
  }
  if (under(path, "/api/v2")) return api_.handle(request);
  if (request.method == "GET" || request.method == "HEAD") {
    if (auto page = site_.serve(request)) return std::move(*page);
  }
  return error_for_path(path, {404, "not_found", "Not found"});
}

}  // namespace bilvaro
