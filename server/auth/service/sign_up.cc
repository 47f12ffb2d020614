// Sign-up by e-mail and password, and the mail link that confirms it. With a mailer the
// password takes effect only when the mailbox owner follows the link (which may carry a PKCE
// code back to the page that asked); without one the sign-up signs in at once.
#include <ctime>

#include "auth/password.h"
#include "auth/pkce.h"
#include "auth/service/service.h"
#include "auth/users.h"
#include "util/crypto.h"
#include "util/log.h"

namespace bilvaro::auth {

namespace json = boost::json;
using http::Request;
using http::Response;

namespace {

constexpr std::int64_t kCodeLifetime = 5 * 60;
constexpr std::int64_t kConfirmationLifetime = 24 * 3600;

}  // namespace

std::string AuthService::allowed_redirect(const std::string& requested) const {
  if (!requested.empty()) {
    std::string origin = origin_of(requested);
    if (!origin.empty()) {
      if (origin == origin_of(settings_.site_url)) return requested;
      for (const auto& allowed : settings_.redirect_origins) {
        if (origin == origin_of(allowed)) return requested;
      }
    }
  }
  return settings_.site_url;
}

Response AuthService::signup(const Request& request) {
  if (!signup_limit_.allow(client_key(request.remote_address)))
    return auth_error_response(too_many());
  auto body = json_body(request);
  if (!body) return auth_error_response(body.error());
  auto email_text = required_string(*body, "email", 1024);
  if (!email_text) return auth_error_response(email_text.error());
  auto email = normalize_email(*email_text);
  if (!email)
    return auth_error_response(validation("Unable to validate email address: invalid format"));
  auto password = string_field(*body, "password", kMaxPassword);
  if (!password) return auth_error_response(password.error());
  if (!password->has_value() || code_points(**password) < 6) {
    return auth_error_response(
        {Fault::unprocessable, "weak_password", "Password should be at least 6 characters."});
  }
  auto challenge = string_field(*body, "code_challenge", 256);
  auto method = string_field(*body, "code_challenge_method", 16);
  if (!challenge) return auth_error_response(challenge.error());
  if (!method) return auth_error_response(method.error());
  if (challenge->has_value() && !valid_challenge(**challenge, method->value_or(""))) {
    return auth_error_response(validation("Invalid code challenge: S256 is required"));
  }
  if (!email_limit_.allow("email:" + *email)) return auth_error_response(too_many());

  auto hash = hash_password(**password);
  if (!hash) return auth_error_response(Error::internal("password hashing failed"));
  std::int64_t now = now_seconds();
  bool confirm_by_mail = mailer_.enabled();
  std::string redirect_to = allowed_redirect(request.query_param("redirect_to").value_or(""));

  std::string user_id;
  std::string confirmation_token;
  bool existing_confirmed = false;
  std::optional<SessionGrant> grant;
  Status s = db_.transaction([&](store::Connection& c) -> Status {
    auto found = users::by_email(c, *email);
    if (!found) return found.error();
    if (*found) {
      user_id = (*found)->id;
      existing_confirmed = (*found)->confirmed;
      if (existing_confirmed) return {};
      if (!confirm_by_mail) {
        // An address never confirmed has no proven owner and no data; without mail
        // confirmation this sign-up claims it like a new one, with its own password.
        if (auto claimed = users::confirm_unproven(c, user_id, *hash, now); !claimed)
          return claimed;
      }
    } else {
      user_id = random_uuid();
      Status created = confirm_by_mail
                           ? users::create(c, user_id, *email, std::nullopt, std::nullopt, now)
                           : users::create(c, user_id, *email, *hash, now, now);
      if (!created) return created;
    }
    if (!confirm_by_mail) {
      auto g = sign_in(c, user_id, "email", now);
      if (!g) return g.error();
      grant = std::move(*g);
      return {};
    }
    // The password takes effect only when the mailbox owner follows this link; an
    // earlier, unconfirmed sign-up for the same address loses its pending links.
    confirmation_token = random_token(32);
    return users::replace_confirmation(c, {sha256_hex(confirmation_token), user_id, *challenge,
                                           *hash, redirect_to, now + kConfirmationLifetime});
  });
  if (!s) {
    // Two sign-ups for one new address at once: the loser sees the unique constraint.
    if (s.error().code == "constraint_violation") {
      return auth_error_response(
          {Fault::unprocessable, "user_already_exists", "User already registered"});
    }
    return auth_error_response(s.error());
  }
  if (existing_confirmed) {
    if (!confirm_by_mail) {
      return auth_error_response(
          {Fault::unprocessable, "user_already_exists", "User already registered"});
    }
    // With confirmation by mail the answer must not reveal that the address is taken,
    // neither by its content nor by its time: the owner gets a notice, with no link,
    // where a new address would get its confirmation.
    Status noticed = mailer_.send(
        *email, "Someone tried to sign up with your address",
        "Someone tried to create a BilVaro account with this e-mail address, which already "
        "has one.\r\n\r\nIf it was you, sign in instead; if you forgot your password, use "
        "Google sign-in or ask for help. If it was not you, nothing has changed.");
    if (!noticed) log::error_in("auth", noticed.error().message);
    return Response::json(200, json::serialize(unregistered_user_json(*email, now)));
  }
  if (grant) return session_response(*grant, now);

  std::string link = with_params(settings_.public_url + "/auth/v1/verify",
                                 {{"token", confirmation_token}, {"type", "signup"}});
  Status sent = mailer_.send(*email, "Confirm your BilVaro account",
                             "Welcome to BilVaro.\r\n\r\nConfirm your e-mail address by opening "
                             "this link within 24 hours:\r\n\r\n" +
                                 link + "\r\n\r\nIf you did not sign up, ignore this mail.");
  if (!sent) {
    // Without the mail the link is unusable; drop it so that a retry starts clean.
    (void)users::drop_confirmation(db_, sha256_hex(confirmation_token));
    return auth_error_response(
        {Fault::internal, "unexpected_failure", "Error sending confirmation email"});
  }
  auto user = load_user(user_id, "email");
  if (!user) return auth_error_response(user.error());
  user->json["confirmation_sent_at"] = iso_time(now);
  return Response::json(200, json::serialize(user->json));
}

Response AuthService::verify(const Request& request) {
  std::string fallback = allowed_redirect(request.query_param("redirect_to").value_or(""));
  auto fail = [&](const std::string& target) {
    return redirect(
        with_params(target, {{"error", "access_denied"},
                             {"error_code", "otp_expired"},
                             {"error_description", "Email link is invalid or has expired"}}));
  };
  if (!verify_limit_.allow(client_key(request.remote_address))) {
    return redirect(with_params(fallback, {{"error", "access_denied"},
                                           {"error_code", "over_request_rate_limit"},
                                           {"error_description", "Request rate limit reached"}}));
  }
  auto token = request.query_param("token").value_or("");
  auto type = request.query_param("type").value_or("");
  if (token.empty() || token.size() > 256 || (type != "signup" && type != "email")) {
    return fail(fallback);
  }
  std::int64_t now = now_seconds();
  std::string hash = sha256_hex(token);
  std::string target;
  std::string code;
  bool ok = false;
  Status s = db_.transaction([&](store::Connection& c) -> Status {
    auto found = users::pending_confirmation(c, hash);
    if (!found) return found.error();
    if (!*found) return {};
    const users::Confirmation& pending = **found;
    target = pending.redirect_to;
    if (pending.expires_at <= now) return {};
    auto confirmed = users::confirm(c, pending, now);
    if (!confirmed) return confirmed.error();
    if (!*confirmed) return {};  // confirmed meanwhile by another way
    if (pending.code_challenge) {
      code = random_uuid();
      if (auto stored = sessions_.add_code(
              c, sha256_hex(code),
              {pending.user_id, "email", *pending.code_challenge, now + kCodeLifetime});
          !stored)
        return stored;
    }
    ok = true;
    return {};
  });
  if (!s) {
    return redirect(with_params(fallback, {{"error", "server_error"},
                                           {"error_code", "unexpected_failure"},
                                           {"error_description", "Verification failed"}}));
  }
  if (target.empty()) target = fallback;
  if (!ok) return fail(target);
  if (code.empty()) return redirect(target);
  return redirect(with_params(target, {{"code", code}}));
}

}  // namespace bilvaro::auth
