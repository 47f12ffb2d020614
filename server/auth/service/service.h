// The authentication service under /auth/v1, speaking the part of the GoTrue protocol
// that @supabase/auth-js uses: sign-up with optional mail confirmation, the password,
// refresh_token, pkce and id_token grants, the user, sign-out, mail verification and
// the JWKS of the access-token key.
//
// The route table (routes/route_table.cc) names which handler answers which request; the
// handlers live in a file per concern beside this one: sign_up.cc (sign-up and the mail
// link), sign_in.cc (the token grants), id_token.cc (Google), signed_in.cc (the user and
// sign-out), reset.cc (redeeming a password-reset link), and service.cc (the API-key gate,
// health and JWKS). wire.h reads requests and shapes answers; the tables are the owners'
// (auth/users.h, auth/sessions.h, auth/password_resets.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "auth/google.h"
#include "auth/mailer.h"
#include "auth/rate_limiter.h"
#include "auth/service/wire.h"
#include "auth/sessions.h"
#include "auth/tokens.h"
#include "http/message.h"
#include "store/database.h"

namespace bilvaro::auth {

struct RateLimitSettings {
  int signin_per_address = 30;    // password, id_token and pkce grants, per 5 minutes
  int signup_per_address = 30;    // per hour
  int per_email = 10;             // sign-in and sign-up attempts per address, per 5 minutes
  int refresh_per_address = 300;  // per 5 minutes
  int verify_per_address = 30;    // mail-link verifications (and, apart, resets), per 5 minutes
};

struct AuthSettings {
  std::string public_url;  // this server's own address, for links in mails
  std::string site_url;    // where confirmation links lead when no allowed address is given
  std::vector<std::string> redirect_origins;  // origins that redirect_to may point at
  std::string publishable_key;                // when set, requests must carry it as `apikey`
  RateLimitSettings limits;
};

class AuthService;

// The endpoint the route table found for a request under /auth/v1.
struct AuthEndpoint {
  http::Response (AuthService::*answer)(const http::Request&) = nullptr;  // null: no row
  // Answered as the handler writes it, without the publishable key (a mail link, the JWKS):
  // no API-key check, none of the service's common headers.
  bool open = false;
  bool path_known = false;  // without `answer`: the path is a route (405), or it is not (404)
};

class AuthService {
 public:
  AuthService(AuthSettings settings, store::Database& db, const TokenIssuer& tokens,
              GoogleVerifier& google, const Mailer& mailer);

  // Answers a request whose path begins with /auth/v1 through `endpoint`: the publishable key
  // is checked first (but for open endpoints), and every answer but an open one's says the
  // protocol's version and is never stored.
  http::Response handle(const http::Request& request, const AuthEndpoint& endpoint);

  const TokenIssuer& tokens() const { return tokens_; }
  SessionStore& sessions() { return sessions_; }

  // --- The handlers, each answering one route ---

  http::Response signup(const http::Request& request);  // sign_up.cc
  http::Response verify(const http::Request& request);  // sign_up.cc: the mail link
  // sign_in.cc: grant_type password, refresh_token or pkce; id_token in id_token.cc.
  http::Response token(const http::Request& request);
  http::Response user(const http::Request& request);    // signed_in.cc
  http::Response logout(const http::Request& request);  // signed_in.cc
  // reset.cc: a password-reset link's token and the new password.
  http::Response reset(const http::Request& request);
  http::Response health(const http::Request& request);
  http::Response jwks(const http::Request& request);

 private:
  http::Response password_grant(const http::Request& request);
  http::Response refresh_grant(const http::Request& request);
  http::Response pkce_grant(const http::Request& request);
  http::Response id_token_grant(const http::Request& request);

  // Records a sign-in and opens its session, inside the caller's transaction.
  Result<SessionGrant> sign_in(store::Connection& c, const std::string& user_id,
                               const std::string& provider, std::int64_t now);
  // The claims of the request's bearer token, verified.
  Result<AccessClaims> caller(const http::Request& request) const;
  // Refused (403 session_not_found) unless the token's session is still active.
  Status session_active(const AccessClaims& claims);
  // The session answer for a fresh grant.
  http::Response session_response(const SessionGrant& grant, std::int64_t now);
  // The account as the client reads it, signed in through `provider`.
  struct LoadedUser {
    std::string email;
    boost::json::object json;
  };
  Result<LoadedUser> load_user(const std::string& id, const std::string& provider);
  // `requested` when it points at the site or an allowed origin, else the site.
  std::string allowed_redirect(const std::string& requested) const;

  AuthSettings settings_;
  store::Database& db_;
  const TokenIssuer& tokens_;
  SessionStore sessions_;
  GoogleVerifier& google_;
  const Mailer& mailer_;
  RateLimiter signin_limit_;
  RateLimiter signup_limit_;
  RateLimiter email_limit_;
  RateLimiter refresh_limit_;
  RateLimiter verify_limit_;
  RateLimiter reset_limit_;  // at the rate of mail-link verifications, in a bucket of its own
};

// Seconds since the epoch, now.
std::int64_t now_seconds();

// Rate limits key client addresses as connection limits do.
using http::client_key;

}  // namespace bilvaro::auth
