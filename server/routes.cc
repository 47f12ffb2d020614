/*
 * Sends each request to a health check, the authentication service, the household API or the
 * site's files, and adds the headers every answer carries. handle() answers CORS preflights itself
 * and sends every other request through dispatch(). It then fills Allow on a 405 from the route
 * list in route_patterns and calls finish(). quick() gives the same finishing to answers the API
 * can give at once. Dispatch goes by path prefix, so the family a path falls under picks both its
 * handler and its error shape.
 */
#include "routes.h"

#include <algorithm>

namespace bilvaro {

using http::Request;
using http::Response;

// /auth/v1 is tested before /api/v2, and under() needs the path to end or have a '/' right after
// the prefix, so "/api/v2x" gets plain text.
Response error_for_path(std::string_view path, const Error& error) {
  if (under(path, "/auth/v1")) return auth::auth_error_response(error);
  if (under(path, "/api/v2")) return api::envelope_error(error);
  return Response::text(http::status_of(error.fault), error.message + "\n");
}

Router::Router(store::Database& db, auth::AuthService* auth, api::Api& api, const http::Site& site,
               std::vector<std::string> cors_origins)
    : db_(db), auth_(auth), api_(api), site_(site), cors_origins_(std::move(cors_origins)) {}

namespace {

// The health checks answer GET and HEAD only, also to OPTIONS: they are no CORS resource.
bool health_check(std::string_view path) { return path == "/healthz" || path == "/readyz"; }

}  // namespace

Response Router::handle(const Request& request) {
  Response response;
  // A preflight for any path but the health checks gets 204 without reaching a handler. The CORS
  // headers are added only when Origin exactly equals a configured origin; otherwise the 204
  // carries none of them.
  if (request.method == "OPTIONS" && !health_check(request.path)) {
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
  // A method a route does not serve is answered with the ones it does (RFC 9110 §15.5.6).
  if (response.status == 405 && !response.header("Allow")) {
    // The catch-alls list no methods, so a 405 on an unknown path goes out without Allow.
    if (auto allow = allowed_methods(route_of(request.path)); !allow.empty())
      response.set_header("Allow", std::string(allow));
  }
  finish(request, response);
  return response;
}

std::optional<Response> Router::quick(const Request& request) {
  // Only /api/v2 has a quick answer; for any other path the caller gets nullopt and must use
  // handle().
  if (!under(request.path, "/api/v2")) return std::nullopt;
  auto response = api_.quick(request);
  if (response) finish(request, *response);
  return response;
}

// Vary: Origin goes on every answer, allowed origin or not, so a cache keeps answers for different
// origins apart.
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
  // Any method but GET on /healthz or /readyz gets 405 here; handle() then adds the Allow list
  // "GET, HEAD" from the route list.
  if (health_check(path) && request.method != "GET") {
    return Response::json(405, R"({"status":"method not allowed"})");
  }
  if (path == "/healthz") return Response::json(200, R"({"status":"ok"})");
  if (path == "/readyz") {
    // Only /readyz touches the database: it answers 503 when the ping fails, while /healthz always
    // answers 200.
    return db_.ping() ? Response::json(200, R"({"status":"ready"})")
                      : Response::json(503, R"({"status":"database unreachable"})");
  }
  if (under(path, "/auth/v1")) {
    // With auth_ null, every /auth/v1 path answers 404 in the authentication error shape.
    if (!auth_) {
      return auth::auth_error_response(
          {Fault::not_found, "not_found",
           "This server's authentication service is off: accounts are external"});
    }
    return auth_->handle(request);
  }
  if (under(path, "/api/v2")) return api_.handle(request);
  // Only GET and HEAD reach the site. A miss, or any other method, falls through to a plain-text
  // 404.
  if (request.method == "GET" || request.method == "HEAD") {
    if (auto page = site_.serve(request)) return std::move(*page);
  }
  return error_for_path(path, {Fault::not_found, "not_found", "Not found"});
}

}  // namespace bilvaro
