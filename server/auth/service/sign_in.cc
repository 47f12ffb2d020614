// The token endpoint's grants but id_token (id_token.cc): password, refresh_token and pkce.
#include "auth/password.h"
#include "auth/pkce.h"
#include "auth/service/service.h"
#include "auth/users.h"
#include "util/crypto.h"

namespace bilvaro::auth {

using http::Request;
using http::Response;

// `grant_type` comes from the query string, not the body. If it is absent it becomes empty and
// falls through to 400 `unsupported_grant_type`.
Response AuthService::token(const Request& request) {
  auto grant_type = request.query_param("grant_type").value_or("");
  if (grant_type == "password") return password_grant(request);
  if (grant_type == "refresh_token") return refresh_grant(request);
  if (grant_type == "pkce") return pkce_grant(request);
  if (grant_type == "id_token") return id_token_grant(request);
  return auth_error_response(
      Error::bad_request("unsupported_grant_type", "unsupported_grant_type"));
}

// The per-address limit is checked before the body is parsed. The per-email limit can only be
// checked after the address is normalised.
Response AuthService::password_grant(const Request& request) {
  if (!signin_limit_.allow(client_key(request.remote_address)))
    return auth_error_response(too_many());
  auto body = json_body(request);
  if (!body) return auth_error_response(body.error());
  auto email_text = required_string(*body, "email", 1024);
  if (!email_text) return auth_error_response(email_text.error());
  auto password = required_string(*body, "password", kMaxPassword);
  if (!password) return auth_error_response(password.error());
  auto email = normalize_email(*email_text);
  // A malformed address gets the same `invalid_credentials` as a wrong password, so the answer
  // does not tell the two apart.
  if (!email) return auth_error_response(invalid_credentials());
  if (!email_limit_.allow("email:" + *email)) return auth_error_response(too_many());

  auto found = users::credentials(db_, *email);
  if (!found) return auth_error_response(found.error());
  // With no account, a dummy hash check still runs, so this answer takes about as long as a real
  // password check.
  if (!*found) {
    verify_password_dummy(*password);
    return auth_error_response(invalid_credentials());
  }
  const users::Credentials& account = **found;
  // `email_not_confirmed` is revealed only to someone who knows the pending password. Everyone
  // else gets `invalid_credentials`.
  if (!account.confirmed) {
    // Unconfirmed: tell the person to confirm only if they know the pending password.
    if (account.pending_password_hash &&
        verify_password(*password, *account.pending_password_hash)) {
      return auth_error_response(Error::bad_request("email_not_confirmed", "Email not confirmed"));
    }
    // When a pending hash exists, `verify_password` has already run above, so the dummy check is
    // needed only when there is none.
    if (!account.pending_password_hash) verify_password_dummy(*password);
    return auth_error_response(invalid_credentials());
  }
  // An account without a password (for example, one created through Google) cannot use this grant.
  // It is refused with the same timing and answer as an unknown address.
  if (!account.password_hash) {
    verify_password_dummy(*password);
    return auth_error_response(invalid_credentials());
  }
  if (!verify_password(*password, *account.password_hash)) {
    return auth_error_response(invalid_credentials());
  }
  std::string user_id = account.id;
  std::int64_t now = now_seconds();
  std::optional<SessionGrant> grant;
  // `grant` is filled only when the transaction succeeds; the answer is built after the
  // transaction, outside it.
  Status s = db_.transaction([&](store::Connection& c) -> Status {
    auto g = sign_in(c, user_id, "email", now);
    if (!g) return g.error();
    grant = std::move(*g);
    return {};
  });
  if (!s) return auth_error_response(s.error());
  return session_response(*grant, now);
}

// Refreshes have their own, higher per-address limit and no per-email limit. `rotate` checks the
// token and replaces it.
Response AuthService::refresh_grant(const Request& request) {
  if (!refresh_limit_.allow(client_key(request.remote_address)))
    return auth_error_response(too_many());
  auto body = json_body(request);
  if (!body) return auth_error_response(body.error());
  auto token = required_string(*body, "refresh_token", 256);
  if (!token) return auth_error_response(token.error());
  std::int64_t now = now_seconds();
  auto grant = sessions_.rotate(*token, now);
  if (!grant) return auth_error_response(grant.error());
  return session_response(*grant, now);
}

Response AuthService::pkce_grant(const Request& request) {
  if (!signin_limit_.allow(client_key(request.remote_address)))
    return auth_error_response(too_many());
  auto body = json_body(request);
  if (!body) return auth_error_response(body.error());
  auto code = required_string(*body, "auth_code", 256);
  if (!code) return auth_error_response(code.error());
  auto verifier = required_string(*body, "code_verifier", 256);
  if (!verifier) return auth_error_response(verifier.error());
  std::int64_t now = now_seconds();
  // The code is looked up by its SHA-256 hex digest, not by the code itself.
  std::string hash = sha256_hex(*code);
  // Refusals are carried outside the transaction's status. The callback then returns success, so
  // the claim that used up the code is kept even when the attempt is refused.
  std::optional<Error> refused;
  std::optional<SessionGrant> grant;
  Status s = db_.transaction([&](store::Connection& c) -> Status {
    // Any attempt uses the code up, so a wrong verifier cannot be retried.
    auto found = sessions_.claim_code(c, hash, now);
    if (!found) return found.error();
    if (!*found) {
      refused = Error::bad_request("flow_state_not_found",
                                   "invalid flow state, no valid flow state found");
      return {};
    }
    // A code is already expired at its expiry second: with `expires_at` 1000 and `now` 1000, it is
    // refused.
    if ((*found)->expires_at <= now) {
      refused =
          Error::bad_request("flow_state_expired", "invalid flow state, flow state has expired");
      return {};
    }
    if (!verify_pkce(*verifier, (*found)->code_challenge)) {
      refused = Error::bad_request("bad_code_verifier",
                                   "code challenge does not match previously saved code verifier");
      return {};
    }
    // The session takes the user and provider stored with the code, not anything from the request.
    auto g = sign_in(c, (*found)->user_id, (*found)->provider, now);
    if (!g) return g.error();
    grant = std::move(*g);
    return {};
  });
  if (!s) return auth_error_response(s.error());
  // A database failure is reported before a refusal. Only when both are absent is `grant` set.
  if (refused) return auth_error_response(*refused);
  return session_response(*grant, now);
}

}  // namespace bilvaro::auth
