// Sign-in with a Google ID token (the id_token grant): the account linked to the Google
// identity, else the one registered under its verified address, else a new one.
#include "auth/service/service.h"
#include "auth/users.h"
#include "util/crypto.h"

namespace bilvaro::auth {

using http::Request;
using http::Response;

Response AuthService::id_token_grant(const Request& request) {
  if (!signin_limit_.allow(client_key(request.remote_address)))
    return auth_error_response(too_many());
  auto body = json_body(request);
  if (!body) return auth_error_response(body.error());
  auto provider = required_string(*body, "provider", 64);
  if (!provider) return auth_error_response(provider.error());
  if (*provider != "google") {
    return auth_error_response(
        validation("Custom OIDC provider \"" + provider->substr(0, 32) + "\" not allowed"));
  }
  auto id_token = required_string(*body, "id_token", kMaxToken);
  if (!id_token) return auth_error_response(id_token.error());
  auto nonce = string_field(*body, "nonce", 512);
  if (!nonce) return auth_error_response(nonce.error());
  std::int64_t now = now_seconds();
  auto identity = google_.verify(*id_token, nonce->value_or(""), now);
  if (!identity) return auth_error_response(identity.error());
  // The address becomes an account's sign-in name: it passes the same check as a typed one.
  auto email = normalize_email(identity->email);
  if (!email) {
    return auth_error_response(Error::bad_request(
        "invalid_id_token", "The ID token's e-mail address is not a valid address"));
  }
  identity->email = *email;
  std::optional<SessionGrant> grant;
  Status s = db_.transaction([&](store::Connection& c) -> Status {
    std::string user_id;
    auto linked = users::linked(c, "google", identity->subject);
    if (!linked) return linked.error();
    if (*linked) {
      user_id = **linked;
    } else {
      auto by_email = users::by_email(c, identity->email);
      if (!by_email) return by_email.error();
      if (*by_email) {
        user_id = (*by_email)->id;
        if (!(*by_email)->confirmed) {
          // Google has verified the address; an unconfirmed sign-up's pending password
          // was never proven by the mailbox owner and must not become usable.
          if (auto confirmed = users::confirm_unproven(c, user_id, std::nullopt, now); !confirmed)
            return confirmed;
        }
      } else {
        user_id = random_uuid();
        if (auto created = users::create(c, user_id, identity->email, std::nullopt, now, now);
            !created)
          return created;
      }
      if (auto identified =
              users::link(c, "google", identity->subject, user_id, identity->email, now);
          !identified)
        return identified;
    }
    auto g = sign_in(c, user_id, "google", now);
    if (!g) return g.error();
    grant = std::move(*g);
    return {};
  });
  if (!s) return auth_error_response(s.error());
  return session_response(*grant, now);
}

}  // namespace bilvaro::auth
