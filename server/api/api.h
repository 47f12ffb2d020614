// The household API under /api/v2. Every answer is the envelope
// {success, data, meta?, error?: {code, message, details?}}; every call is authorised by
// an access token of the authentication service whose session is still active.
#pragma once

#include <boost/json/value.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "auth/sessions.h"
#include "auth/tokens.h"
#include "http/message.h"
#include "store/database.h"

namespace bilvaro::api {

struct Caller {
  std::string user_id;
  std::string email;
  std::string session_id;
  std::string provider;
};

// Checks the bearer token: signature and algorithm, expiry and issuer. Every failure is a
// 401 with code "UNAUTHORIZED".
class Verifier {
 public:
  // Tokens of this server's own authentication service: their session must also still
  // be active (not signed out, not revoked by refresh-token reuse).
  Verifier(const auth::TokenIssuer& tokens, auth::SessionStore& sessions)
      : tokens_(tokens), sessions_(&sessions) {}
  // Tokens of an external authentication service that shares the HS256 secret: its
  // sessions live there, so a token counts until it expires, and the account is created
  // here on the first call that names a new `sub`.
  Verifier(const auth::TokenIssuer& tokens, store::Database& accounts)
      : tokens_(tokens), accounts_(&accounts) {}

  Result<Caller> verify(const http::Request& request) const;

 private:
  const auth::TokenIssuer& tokens_;
  auth::SessionStore* sessions_ = nullptr;
  store::Database* accounts_ = nullptr;
};

class DataApi;

class Api {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // `clock` tells the current time (tests may set it ahead).
  Api(store::Database& db, const Verifier& verifier, Clock clock = std::chrono::system_clock::now);
  ~Api();
  // Handles a request whose path begins with /api/v2.
  http::Response handle(const http::Request& request);

 private:
  const Verifier& verifier_;
  std::unique_ptr<DataApi> data_;
};

// The one place that turns an error into the envelope.
http::Response envelope_error(const Error& error);
http::Response envelope_ok(boost::json::value data);

}  // namespace bilvaro::api
