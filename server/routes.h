// The request router of bilvaro-server: health checks, /auth/v1, /api/v2 and the site,
// with CORS for the configured origins only.
#pragma once

#include <string>
#include <vector>

#include "api/api.h"
#include "auth/service.h"
#include "http/message.h"
#include "http/site.h"
#include "store/database.h"

namespace bilvaro {

class Router {
 public:
  // With `auth` null the authentication service is external and /auth/v1 answers 404.
  Router(store::Database& db, auth::AuthService* auth, api::Api& api, const http::Site& site,
         std::vector<std::string> cors_origins);
  http::Response handle(const http::Request& request);
  // The answer when it can be given at once, on the I/O thread (see
  // http::ServerOptions::quick_handler), with everything handle() adds to it.
  std::optional<http::Response> quick(const http::Request& request);

 private:
  http::Response dispatch(const http::Request& request);
  // The headers every answer gets: CORS for allowed origins, Vary, nosniff.
  void finish(const http::Request& request, http::Response& response) const;

  store::Database& db_;
  auth::AuthService* auth_;
  api::Api& api_;
  const http::Site& site_;
  std::vector<std::string> cors_origins_;
};

// The route patterns requests are counted under in metrics: every route of the server with
// its variable segments as {id} or {month}, then "/auth/v1/*" and "/api/v2/*" for unknown
// paths under those, "site" for every other path (the site's files) and "other" last (a
// request unreadable as HTTP). A fixed list, so no client can grow the metrics' label set.
const std::vector<std::string>& route_patterns();
// The index in route_patterns() of the pattern `path` (raw, without the query) falls under.
std::size_t route_of(std::string_view path);

// Answers an error in the shape of the family `path` belongs to: the client's error
// shape under /auth/v1, the envelope under /api/v2, plain text elsewhere.
http::Response error_for_path(std::string_view path, const Error& error);

}  // namespace bilvaro
