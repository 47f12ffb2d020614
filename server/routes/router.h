// The request router of bilvaro-server: each request goes to the row of the route table
// (route_table.h) that takes it, through its family (the operational paths, /auth/v1,
// /api/v2), else to the site's files; CORS for the configured origins only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/api.h"
#include "auth/service/service.h"
#include "http/message.h"
#include "http/site.h"
#include "routes/route_table.h"
#include "store/database.h"

namespace bilvaro::routes {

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
  http::Response dispatch(const http::Request& request, Match& match);
  // The headers every answer gets: CORS for allowed origins, Vary, nosniff.
  void finish(const http::Request& request, http::Response& response) const;

  store::Database& db_;
  auth::AuthService* auth_;
  api::Api& api_;
  const http::Site& site_;
  std::vector<std::string> cors_origins_;
};

// Answers a request under /auth/v1 through the table (the router's part for that family),
// without CORS headers.
http::Response answer_auth(auth::AuthService& auth, const http::Request& request);

// Answers an error in the shape of the family `path` belongs to: the client's error
// shape under /auth/v1, the envelope under /api/v2, plain text elsewhere.
http::Response error_for_path(std::string_view path, const Error& error);

}  // namespace bilvaro::routes
