// The service's gate (the publishable key and the headers every answer carries), its health
// and the JWKS, and what the sign-in flows share: opening a session and answering with it.
#include "auth/service/service.h"

#include <ctime>

#include "auth/users.h"
#include "util/crypto.h"

namespace bilvaro::auth {

namespace json = boost::json;
using http::Request;
using http::Response;

// Wall-clock seconds from std::time. The handlers here read it once per request and pass that one
// value to the session, the token and their expiry checks, so all of them agree on the time.
std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The limiters read `settings_`, not the moved-from `settings`. This works because `settings_` is
// declared before them and members are built in declaration order. `reset_limit_` shares the
// verification rate but has its own name, so resets and verifications count in separate buckets.
AuthService::AuthService(AuthSettings settings, store::Database& db, const TokenIssuer& tokens,
                         GoogleVerifier& google, const Mailer& mailer)
    : settings_(std::move(settings)),
      db_(db),
      tokens_(tokens),
      sessions_(db),
      google_(google),
      mailer_(mailer),
      signin_limit_(settings_.limits.signin_per_address, std::chrono::minutes(5), db, "signin"),
      signup_limit_(settings_.limits.signup_per_address, std::chrono::hours(1), db, "signup"),
      email_limit_(settings_.limits.per_email, std::chrono::minutes(5), db, "email"),
      refresh_limit_(settings_.limits.refresh_per_address, std::chrono::minutes(5), db, "refresh"),
      verify_limit_(settings_.limits.verify_per_address, std::chrono::minutes(5), db, "verify"),
      reset_limit_(settings_.limits.verify_per_address, std::chrono::minutes(5), db, "reset") {}

// Open endpoints return the handler's answer as it is, with no API-key check and no common
// headers.
Response AuthService::handle(const Request& request, const AuthEndpoint& endpoint) {
  if (endpoint.answer && endpoint.open) return (this->*endpoint.answer)(request);
  Response response;
  // The key is required only when one is configured; a missing `apikey` header compares as an
  // empty string. The constant-time comparison keeps the timing from depending on how much of the
  // key matches.
  if (!settings_.publishable_key.empty() &&
      !constant_time_equal(request.header("apikey").value_or(""), settings_.publishable_key)) {
    return auth_error_response(
        {Fault::unauthenticated, "no_api_key", "No valid API key found in request"});
  }
  if (endpoint.answer) {
    response = (this->*endpoint.answer)(request);
  } else if (endpoint.path_known) {
    response = auth_error_response(
        {Fault::method_not_allowed, "method_not_allowed", "Method not allowed"});
  } else {
    response = auth_error_response({Fault::not_found, "not_found", "Not found"});
  }
  // These headers are set after the handler runs, so they reach every non-open answer, including
  // the handler's own errors.
  response.set_header("X-Supabase-Api-Version", "2024-01-01");
  response.set_header("Cache-Control", "no-store");
  return response;
}

Response AuthService::health(const Request&) {
  return Response::json(200, R"({"name":"bilvaro-auth","description":"ok"})");
}

// The JWKS is an open endpoint, so `handle` adds no `no-store` and this ten-minute public cache
// header stays in place.
Response AuthService::jwks(const Request&) {
  Response response = Response::json(200, json::serialize(tokens_.jwks()));
  response.set_header("Cache-Control", "public, max-age=600");
  return response;
}

// A failed lookup passes its error through. An id with no account becomes 404 `user_not_found`.
Result<AuthService::LoadedUser> AuthService::load_user(const std::string& id,
                                                       const std::string& provider) {
  auto found = users::find(db_, id);
  if (!found) return found.error();
  if (!*found) return Error{Fault::not_found, "user_not_found", "User not found"};
  return LoadedUser{(*found)->email, user_json(**found, provider)};
}

// The account is loaded after the grant's transaction, so the answer shows the sign-in just
// recorded. The access token is issued with the grant's own `now`.
Response AuthService::session_response(const SessionGrant& grant, std::int64_t now) {
  auto user = load_user(grant.user_id, grant.provider);
  if (!user) return auth_error_response(user.error());
  AccessClaims claims{grant.user_id, user->email, grant.session_id, grant.provider, 0};
  return Response::json(200, json::serialize(session_json(grant, tokens_.issue(claims, now), now,
                                                          std::move(user->json))));
}

// Runs on the caller's connection, so recording the sign-in and creating the session fall in one
// transaction. A disabled account (the record returns false) is refused before any session exists.
Result<SessionGrant> AuthService::sign_in(store::Connection& c, const std::string& user_id,
                                          const std::string& provider, std::int64_t now) {
  auto recorded = users::record_sign_in(c, user_id, now);
  if (!recorded) return recorded.error();
  if (!*recorded) return account_disabled();
  return sessions_.create(c, user_id, provider, now);
}

}  // namespace bilvaro::auth
