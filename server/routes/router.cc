/*
 * Dispatches each request through the route table. handle() matches the method and path once and
 * hands that Match to dispatch(). dispatch() answers operational rows itself and passes /auth/v1
 * and /api/v2 requests to their services with the row's endpoint or, where no row takes the
 * method, with an endpoint that says whether the path exists. CORS preflights are answered before
 * dispatch, a 405 gets Allow from the matched label, and finish() adds the headers every answer
 * carries, quick() answers included.
 */
#include "routes/router.h"

#include <algorithm>

namespace bilvaro::routes {

using http::Request;
using http::Response;

Response error_for_path(std::string_view path, const Error& error) {
  if (under(path, "/auth/v1")) return auth::auth_error_response(error);
  if (under(path, "/api/v2")) return api::envelope_error(error);
  return Response::text(http::status_of(error.fault), error.message + "\n");
}

Router::Router(store::Database& db, auth::AuthService* auth, api::Api& api, const http::Site& site,
               std::vector<std::string> cors_origins)
    : db_(db), auth_(auth), api_(api), site_(site), cors_origins_(std::move(cors_origins)) {}

namespace {

// The operational paths answer GET and HEAD only, also to OPTIONS: they are no CORS resource.
bool operational(const Match& m) {
  // Only the first row at the path is checked, since /healthz and /readyz hold operational rows
  // only. Any method at those paths counts as operational, even one without a row.
  return !m.at_path.empty() && std::holds_alternative<OperationalHandler>(m.at_path[0]->handler);
}

Response answer_auth(auth::AuthService& auth, const Request& request, const Match& m) {
  // When no row takes the method, a default endpoint goes to the service; path_known tells it
  // whether the path has rows at all.
  auth::AuthEndpoint endpoint;
  if (m.route) {
    if (const auto* row = std::get_if<auth::AuthEndpoint>(&m.route->handler)) endpoint = *row;
  } else {
    endpoint.path_known = !m.at_path.empty();
  }
  return auth.handle(request, endpoint);
}

Response answer_api(api::Api& api, const Request& request, Match& m) {
  api::Endpoint endpoint;
  if (m.route) {
    if (const auto* row = std::get_if<api::Endpoint>(&m.route->handler)) endpoint = *row;
    // The params are moved out of m; nothing reads m.params afterwards.
    endpoint.params = std::move(m.params);
  } else {
    // A method or path the table does not take: 405 or 404, but 409 first under a resource
    // that serves only callers in a household.
    endpoint.path_known = !m.at_path.empty();
    endpoint.household = household_resource(request.path);
  }
  return api.handle(request, endpoint);
}

}  // namespace

// Matches the request itself, for a caller that has no Match yet.
Response answer_auth(auth::AuthService& auth, const Request& request) {
  return answer_auth(auth, request, match(request.method, request.path));
}

Response Router::handle(const Request& request) {
  Match m = match(request.method, request.path);
  Response response;
  // A preflight for any path but the operational ones gets 204 with no handler run. The CORS
  // headers go only to an Origin that exactly equals a configured one.
  if (request.method == "OPTIONS" && !operational(m)) {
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
    response = dispatch(request, m);
  }
  // A method a route does not serve is answered with the ones it does (RFC 9110 §15.5.6).
  if (response.status == 405 && !response.header("Allow")) {
    // m.label names the matched pattern, so an unserved method at /api/v2/categories/{id} gets
    // "PATCH, DELETE". Catch-all labels give an empty list and no Allow.
    if (auto allow = allowed_methods(m.label); !allow.empty())
      response.set_header("Allow", std::move(allow));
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

void Router::finish(const Request& request, Response& response) const {
  auto origin = request.header("origin");
  bool allowed = origin && std::find(cors_origins_.begin(), cors_origins_.end(), *origin) !=
                               cors_origins_.end();
  if (allowed) {
    response.set_header("Access-Control-Allow-Origin", std::string(*origin));
    response.set_header("Access-Control-Expose-Headers", "x-supabase-api-version");
  }
  // Whatever else the answer varies by (the coding of /api/v2 answers) stays named.
  auto vary = response.header("Vary");
  // An existing Vary is kept after Origin, so "Accept-Encoding" becomes "Origin, Accept-Encoding".
  response.set_header("Vary", vary ? "Origin, " + std::string(*vary) : std::string("Origin"));
  response.set_header("X-Content-Type-Options", "nosniff");
}

Response Router::dispatch(const Request& request, Match& m) {
  const std::string& path = request.path;
  if (operational(m)) {
    // A method without a row at an operational path gets 405; HEAD was matched as GET, so it is
    // served. handle() then adds Allow "GET, HEAD".
    if (!m.route) return Response::json(405, R"({"status":"method not allowed"})");
    return std::get<OperationalHandler>(m.route->handler)(db_);
  }
  if (under(path, "/auth/v1")) {
    // With auth_ null, every /auth/v1 path answers 404 in the authentication error shape, before
    // any matching by the service.
    if (!auth_) {
      return auth::auth_error_response(
          {Fault::not_found, "not_found",
           "This server's authentication service is off: accounts are external"});
    }
    return answer_auth(*auth_, request, m);
  }
  if (under(path, "/api/v2")) return answer_api(api_, request, m);
  // Only GET and HEAD reach the site. A miss, or any other method, falls through to a plain-text
  // 404.
  if (request.method == "GET" || request.method == "HEAD") {
    if (auto page = site_.serve(request)) return std::move(*page);
  }
  return error_for_path(path, {Fault::not_found, "not_found", "Not found"});
}

}  // namespace bilvaro::routes
