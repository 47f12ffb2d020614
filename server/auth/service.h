// The authentication service under /auth/v1, speaking the part of the GoTrue protocol
// that @supabase/auth-js uses: sign-up with optional mail confirmation, the password,
// refresh_token, pkce and id_token grants, the user, sign-out, mail verification and
// the JWKS of the access-token key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "auth/google.h"
#include "auth/mailer.h"
#include "auth/rate_limiter.h"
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
  int verify_per_address = 30;    // mail-link verifications, per 5 minutes
};

struct AuthSettings {
  std::string public_url;  // this server's own address, for links in mails
  std::string site_url;    // where confirmation links lead when no allowed address is given
  std::vector<std::string> redirect_origins;  // origins that redirect_to may point at
  std::string publishable_key;                // when set, requests must carry it as `apikey`
  RateLimitSettings limits;
};

class AuthService {
 public:
  AuthService(AuthSettings settings, store::Database& db, const TokenIssuer& tokens,
              GoogleVerifier& google, const Mailer& mailer);

  // Handles a request whose path begins with /auth/v1.
  http::Response handle(const http::Request& request);

  const TokenIssuer& tokens() const { return tokens_; }
  SessionStore& sessions() { return sessions_; }

 private:
  http::Response signup(const http::Request& request);
  http::Response token(const http::Request& request);
  http::Response password_grant(const http::Request& request);
  http::Response refresh_grant(const http::Request& request);
  http::Response pkce_grant(const http::Request& request);
  http::Response id_token_grant(const http::Request& request);
  http::Response user(const http::Request& request);
  http::Response logout(const http::Request& request);
  http::Response verify(const http::Request& request);

  // Records a sign-in and opens its session, inside the caller's transaction.
  Result<SessionGrant> sign_in(store::Connection& c, const std::string& user_id,
                               const std::string& provider, std::int64_t now);

  // The session answer for a fresh grant.
  http::Response session_response(const SessionGrant& grant, std::int64_t now);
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
};

// The one place that turns an error into the client's error shape:
// {code, error_code, msg} with the header X-Supabase-Api-Version.
http::Response auth_error_response(const Error& error);

// Rate limits key client addresses as connection limits do.
using http::client_key;

// Normalises an e-mail address (trimmed, lower case) or nullopt when it is not one.
std::optional<std::string> normalize_email(std::string_view text);

}  // namespace bilvaro::auth
