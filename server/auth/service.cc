/*
 * Serves the /auth/v1 HTTP endpoints: sign-up, the four token grants, the current user, logout and
 * the mailed confirmation link. handle strips the prefix and checks the publishable key, except
 * for the key set and /verify, then dispatches. Most handlers follow one path: a per-address rate
 * limit, a JSON body read into checked fields, then database work in one transaction that ends in
 * sign_in. session_response then turns the grant into tokens and the user object. JSON failures
 * all go through auth_error_response. With a mailer, sign-up stores a confirmation; /verify
 * consumes it and may mint a PKCE code for pkce_grant.
 */
#include "auth/service.h"

#include <algorithm>
#include <boost/json.hpp>
#include <boost/url.hpp>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "auth/password.h"
#include "auth/pkce.h"
#include "auth/users.h"
#include "util/crypto.h"
#include "util/iso_time.h"
#include "util/log.h"

namespace bilvaro::auth {

namespace json = boost::json;
using http::Request;
using http::Response;

namespace {

// A PKCE code minted by verify can be exchanged in pkce_grant for 5 minutes (300 seconds).
constexpr std::int64_t kCodeLifetime = 5 * 60;
// A mailed confirmation link stays usable for 24 hours (86400 seconds), as the text of the mail
// tells its reader.
constexpr std::int64_t kConfirmationLifetime = 24 * 3600;
// Byte caps, not character caps. This one bounds the password read from the body before it is
// hashed.
constexpr std::size_t kMaxPassword = 1024;
// Bounds bearer tokens and Google ID tokens, which are far longer than the other fields.
constexpr std::size_t kMaxToken = 16 * 1024;

// Wall-clock Unix seconds; every expiry stored or compared in this file uses this value.
std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string iso_time(std::int64_t t) { return utc_iso_seconds(from_unix_seconds(t)); }

// An unset time becomes JSON null rather than a missing key, so user_json always emits the keys.
json::value time_or_null(const std::optional<std::int64_t>& t) {
  if (!t) return nullptr;
  return json::value(iso_time(*t));
}

Error too_many() {
  return {Fault::rate_limited, "over_request_rate_limit", "Request rate limit reached"};
}

Error validation(std::string message) {
  return {Fault::invalid, "validation_failed", std::move(message)};
}

// The same answer is given for an unknown address, an account without a password and a wrong
// password, so the reply does not tell which case occurred.
Error invalid_credentials() {
  return Error::bad_request("invalid_credentials", "Invalid login credentials");
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "héllo!" is 7
// bytes but 6 code points, so it meets the 6-character minimum.
std::size_t code_points(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Accepts a Content-Type that starts with application/json in any letter case, so a charset
// parameter may follow. It parses with nesting capped at 16 levels and accepts only an object at
// the top.
Result<json::object> json_body(const Request& request) {
  auto type = request.header("content-type").value_or("");
  std::string lower(type);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // rfind from position 0 can only match at the start, so this is a prefix test.
  if (lower.rfind("application/json", 0) != 0) {
    return Error{Fault::unsupported_type, "bad_content_type",
                 "Content-Type must be application/json"};
  }
  // Boost.JSON refuses text that is not UTF-8 as it parses, so every string read from the
  // object is well-formed.
  boost::system::error_code ec;
  json::parse_options options;
  options.max_depth = 16;
  json::value v = json::parse(request.body, ec, {}, options);
  if (ec || !v.is_object()) {
    return Error::bad_request("bad_json", "Could not parse request body as JSON object");
  }
  return std::move(v.as_object());
}

// A string field: nullopt when absent or null; an error when of another type or too long.
Result<std::optional<std::string>> string_field(const json::object& body, const char* name,
                                                std::size_t max_bytes) {
  // Absent and null are treated alike. The size check counts bytes of the decoded string, not of
  // its JSON escapes.
  const auto* v = body.if_contains(name);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return validation(std::string(name) + " must be a string");
  if (v->as_string().size() > max_bytes) return validation(std::string(name) + " is too long");
  return std::optional<std::string>(std::string(v->as_string()));
}

Result<std::string> required_string(const json::object& body, const char* name,
                                    std::size_t max_bytes) {
  auto v = string_field(body, name, max_bytes);
  if (!v) return v.error();
  // An empty string counts as missing, so "" and null both give "<name> is required".
  if (!v->has_value() || (*v)->empty()) return validation(std::string(name) + " is required");
  return std::move(**v);
}

// Keeps the account's id and e-mail beside the finished JSON, so callers can build token claims
// without reading them back out of the JSON.
struct UserRow {
  std::string id;
  std::string email;
  json::object json;
};

// provider is how the current session signed in, reported as app_metadata.provider. providers
// lists every way the account can sign in. For example, a password plus a Google link gives
// ["email","google"], and a name already in the list is not added twice.
json::object user_json(const users::Account& a, const std::string& provider) {
  // A password counts as the "email" provider, listed first.
  json::array list;
  if (a.has_password) list.emplace_back("email");
  for (const auto& p : a.identity_providers) {
    if (std::find(list.begin(), list.end(), json::value(p)) == list.end()) list.emplace_back(p);
  }
  json::object o;
  o["id"] = a.id;
  o["aud"] = "authenticated";
  o["role"] = "authenticated";
  o["email"] = a.email;
  o["email_confirmed_at"] = time_or_null(a.email_confirmed_at);
  o["confirmed_at"] = time_or_null(a.email_confirmed_at);
  o["last_sign_in_at"] = time_or_null(a.last_sign_in_at);
  o["app_metadata"] = json::object{{"provider", provider}, {"providers", std::move(list)}};
  o["user_metadata"] = json::object{};
  o["identities"] = json::array{};
  o["created_at"] = iso_time(a.created_at);
  o["updated_at"] = iso_time(a.updated_at);
  o["is_anonymous"] = false;
  return o;
}

// A missing account becomes Fault::not_found; user() turns that into a forbidden answer for a
// token whose subject no longer exists.
Result<UserRow> load_user(store::Database& db, const std::string& id, const std::string& provider) {
  auto found = users::find(db, id);
  if (!found) return found.error();
  if (!*found) return Error{Fault::not_found, "user_not_found", "User not found"};
  return UserRow{(*found)->id, (*found)->email, user_json(**found, provider)};
}

// The first 7 characters must be "bearer " in any letter case, and everything after them is the
// token. An empty token, or one over kMaxToken bytes, is treated as no token at all.
std::optional<std::string> bearer(const Request& request) {
  auto h = request.header("authorization");
  if (!h) return std::nullopt;
  std::string_view v = *h;
  if (v.size() < 7) return std::nullopt;
  std::string prefix(v.substr(0, 7));
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (prefix != "bearer ") return std::nullopt;
  std::string token(v.substr(7));
  if (token.empty() || token.size() > kMaxToken) return std::nullopt;
  return token;
}

// 303 makes the browser follow with GET. no-store keeps the code or error carried in the URL out
// of caches.
Response redirect(const std::string& location) {
  Response r;
  r.status = 303;
  r.set_header("Location", location);
  r.set_header("Cache-Control", "no-store");
  return r;
}

// set replaces a parameter of the same name already in base. If base does not parse as a URI
// reference, it comes back unchanged, without the parameters.
std::string with_params(const std::string& base,
                        const std::vector<std::pair<std::string, std::string>>& params) {
  auto parsed = boost::urls::parse_uri_reference(base);
  if (!parsed) return base;
  boost::urls::url u(*parsed);
  for (const auto& [k, v] : params) u.params().set(k, v);
  return std::string(u.buffer());
}

std::string origin_of(std::string_view address) {
  auto parsed = boost::urls::parse_uri(address);
  if (!parsed || !parsed->has_authority()) return {};
  std::string scheme(parsed->scheme());
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string origin = scheme + "://" + std::string(parsed->encoded_host_and_port());
  std::transform(origin.begin(), origin.end(), origin.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return origin;
}

}  // namespace

std::optional<std::string> normalize_email(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  if (text.empty() || text.size() > 254) return std::nullopt;
  auto at = text.find('@');
  // at + 1 >= size rejects a trailing '@', and the second find rejects any further '@'.
  if (at == 0 || at == std::string_view::npos || at + 1 >= text.size() ||
      text.find('@', at + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view domain = text.substr(at + 1);
  if (domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.') {
    return std::nullopt;
  }
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Bytes above 0x7f are not in this list, so addresses with non-ASCII characters are kept.
    if (u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' ||
        c == ',' || c == ';' || c == ':' || c == '\\' || c == '[' || c == ']') {
      return std::nullopt;
    }
    out.push_back(static_cast<char>(std::tolower(u)));
  }
  return out;
}

// Each JSON error goes out as {code, error_code, msg} with the status derived from its fault.
// weak_password carries a reasons list that is always ["length"], since length is the only
// password rule checked here. Any 429 asks the client to wait 60 seconds, whichever limiter
// refused.
Response auth_error_response(const Error& error) {
  std::string message = error.message;
  if (error.fault == Fault::internal) {
    // Server faults are logged here and answered without their details.
    log::error_in("auth", error.message);
    message = "Unexpected failure, please try again";
  }
  json::object body{{"code", error.code}, {"error_code", error.code}, {"msg", message}};
  if (error.code == "weak_password") {
    body["weak_password"] = json::object{{"reasons", json::array{"length"}}};
  }
  int status = http::status_of(error.fault);
  Response r = Response::json(status, json::serialize(body));
  r.set_header("X-Supabase-Api-Version", "2024-01-01");
  if (status == 429) r.set_header("Retry-After", "60");
  return r;
}

// Each limiter counts through the database when it is PostgreSQL, under its own name so its rows
// stay apart. signup refills over an hour and the others over five minutes. email_limit_ is keyed
// by address; the others by the client's network address.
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
      verify_limit_(settings_.limits.verify_per_address, std::chrono::minutes(5), db, "verify") {}

// request.path must begin with /auth/v1, and those 8 characters are removed. The key set and
// /verify are matched before the API-key check: the first is public, and the second is opened from
// a mail link that sends no apikey header.
Response AuthService::handle(const Request& request) {
  std::string_view path = request.path;
  path.remove_prefix(std::string_view("/auth/v1").size());
  const std::string& m = request.method;
  Response response;
  if (path == "/.well-known/jwks.json" && (m == "GET" || m == "HEAD")) {
    response = Response::json(200, json::serialize(tokens_.jwks()));
    response.set_header("Cache-Control", "public, max-age=600");
    return response;
  }
  if (path == "/verify" && m == "GET") return verify(request);
  // An empty publishable_key turns the check off. Otherwise the apikey header must match it,
  // compared in constant time.
  if (!settings_.publishable_key.empty()) {
    auto key = request.header("apikey");
    if (!key || !constant_time_equal(*key, settings_.publishable_key)) {
      return auth_error_response(
          {Fault::unauthenticated, "no_api_key", "No valid API key found in request"});
    }
  }
  if (path == "/signup" && m == "POST") {
    response = signup(request);
  } else if (path == "/token" && m == "POST") {
    response = token(request);
  } else if (path == "/user" && m == "GET") {
    response = user(request);
  } else if (path == "/logout" && m == "POST") {
    response = logout(request);
  } else if (path == "/health" && m == "GET") {
    response = Response::json(200, R"({"name":"bilvaro-auth","description":"ok"})");
  } else if (path == "/signup" || path == "/token" || path == "/user" || path == "/logout" ||
             path == "/health" || path == "/verify" || path == "/.well-known/jwks.json") {
    response = auth_error_response(
        {Fault::method_not_allowed, "method_not_allowed", "Method not allowed"});
  } else {
    response = auth_error_response({Fault::not_found, "not_found", "Not found"});
  }
  // Only routed responses get these headers here; the key set above keeps its public caching and
  // /verify builds its own redirect.
  response.set_header("X-Supabase-Api-Version", "2024-01-01");
  response.set_header("Cache-Control", "no-store");
  return response;
}

// Loads the account again, for its JSON and e-mail, then signs an access token for the grant's
// session. expires_at is now + TokenIssuer::kLifetime, and the refresh token is passed on from the
// grant.
Response AuthService::session_response(const SessionGrant& grant, std::int64_t now) {
  auto user = load_user(db_, grant.user_id, grant.provider);
  if (!user) return auth_error_response(user.error());
  AccessClaims claims{grant.user_id, user->email, grant.session_id, grant.provider, 0};
  json::object body{
      {"access_token", tokens_.issue(claims, now)}, {"token_type", "bearer"},
      {"expires_in", TokenIssuer::kLifetime},       {"expires_at", now + TokenIssuer::kLifetime},
      {"refresh_token", grant.refresh_token},       {"user", std::move(user->json)},
  };
  return Response::json(200, json::serialize(body));
}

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

// The address limit runs before any parsing. The per-email limit runs only once the body is valid.
// The slow password hash is computed before the transaction. Inside it, a confirmed address is
// left unchanged; without a mailer a new or unconfirmed address is taken at once; with a mailer a
// pending confirmation is stored instead.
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
  // A missing password fails as weak_password, just like a short one. Length counts code points,
  // so six multibyte characters pass.
  if (!password->has_value() || code_points(**password) < 6) {
    return auth_error_response(
        {Fault::unprocessable, "weak_password", "Password should be at least 6 characters."});
  }
  auto challenge = string_field(*body, "code_challenge", 256);
  auto method = string_field(*body, "code_challenge_method", 16);
  if (!challenge) return auth_error_response(challenge.error());
  if (!method) return auth_error_response(method.error());
  // A challenge is optional, but when given it must be S256. A method sent without a challenge is
  // ignored.
  if (challenge->has_value() && !valid_challenge(**challenge, method->value_or(""))) {
    return auth_error_response(validation("Invalid code challenge: S256 is required"));
  }
  // Keyed on the normalized address, so variants in case or spacing share one bucket.
  if (!email_limit_.allow("email:" + *email)) return auth_error_response(too_many());

  auto hash = hash_password(**password);
  if (!hash) return auth_error_response(Error::internal("password hashing failed"));
  std::int64_t now = now_seconds();
  // Read once, so the transaction and the reply after it agree on which mode applies.
  bool confirm_by_mail = mailer_.enabled();
  // redirect_to is read from the query string, not the body, and is stored with the confirmation
  // for /verify to use later.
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
      // With a mailer the account is created without a password hash here; the hash waits in the
      // confirmation row written below.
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
    // Stores the link's SHA-256, never the token itself, together with the optional challenge, the
    // pending hash and the redirect target. When no challenge was given, verify mints no code.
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
    // Carries a random id that belongs to no account and reports only the email provider.
    json::object fake{
        {"id", random_uuid()},
        {"aud", "authenticated"},
        {"role", "authenticated"},
        {"email", *email},
        {"app_metadata", json::object{{"provider", "email"}, {"providers", json::array{"email"}}}},
        {"user_metadata", json::object{}},
        {"identities", json::array{}},
        {"created_at", iso_time(now)},
        {"updated_at", iso_time(now)},
        {"is_anonymous", false}};
    return Response::json(200, json::serialize(fake));
  }
  // Without a mailer the sign-up has already created a session, so it is answered like a password
  // sign-in.
  if (grant) return session_response(*grant, now);

  // The link carries the raw token to this server's /verify; only its hash is kept in the
  // database.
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
  // Read after the commit for the reply. confirmation_sent_at tells the client that a mail went
  // out.
  auto user = load_user(db_, user_id, "email");
  if (!user) return auth_error_response(user.error());
  user->json["confirmation_sent_at"] = iso_time(now);
  return Response::json(200, json::serialize(user->json));
}

// grant_type comes from the query string; each grant reads its own body.
Response AuthService::token(const Request& request) {
  auto grant_type = request.query_param("grant_type").value_or("");
  if (grant_type == "password") return password_grant(request);
  if (grant_type == "refresh_token") return refresh_grant(request);
  if (grant_type == "pkce") return pkce_grant(request);
  if (grant_type == "id_token") return id_token_grant(request);
  return auth_error_response(
      Error::bad_request("unsupported_grant_type", "unsupported_grant_type"));
}

// Each refusal after the lookup costs one password check. verify_password_dummy stands in when
// there is no hash to test, so an unknown address, a passwordless account and a wrong password
// take comparable time.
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
  if (!email) return auth_error_response(invalid_credentials());
  if (!email_limit_.allow("email:" + *email)) return auth_error_response(too_many());

  auto found = users::credentials(db_, *email);
  if (!found) return auth_error_response(found.error());
  if (!*found) {
    verify_password_dummy(*password);
    return auth_error_response(invalid_credentials());
  }
  const users::Credentials& account = **found;
  if (!account.confirmed) {
    // Unconfirmed: tell the person to confirm only if they know the pending password.
    if (account.pending_password_hash &&
        verify_password(*password, *account.pending_password_hash)) {
      return auth_error_response(Error::bad_request("email_not_confirmed", "Email not confirmed"));
    }
    // When a pending hash exists, the real check above has already spent that time.
    if (!account.pending_password_hash) verify_password_dummy(*password);
    return auth_error_response(invalid_credentials());
  }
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
  Status s = db_.transaction([&](store::Connection& c) -> Status {
    auto g = sign_in(c, user_id, "email", now);
    if (!g) return g.error();
    grant = std::move(*g);
    return {};
  });
  if (!s) return auth_error_response(s.error());
  // grant is set here, because the only way the transaction returns success is after assigning it.
  return session_response(*grant, now);
}

// Unlike the other grants, this opens no transaction itself. sessions_.rotate gets the token and
// the time, and its error is passed on unchanged.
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

// The code from /verify is looked up by its SHA-256. Each refusal sets refused and returns
// success, so the transaction commits and the code stays used up; returning an error would roll
// the claim back.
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
  std::string hash = sha256_hex(*code);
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
    // Expiry is checked after the claim, so an expired code is used up too. An expires_at equal to
    // now already counts as expired.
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
    auto g = sign_in(c, (*found)->user_id, (*found)->provider, now);
    if (!g) return g.error();
    grant = std::move(*g);
    return {};
  });
  if (!s) return auth_error_response(s.error());
  if (refused) return auth_error_response(*refused);
  return session_response(*grant, now);
}

// Only provider "google" is accepted; any other name is cut to 32 bytes before it is echoed in the
// error. The nonce is optional and is passed as empty when absent.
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
  // The normalized address is the one stored and linked, so a later sign-up with the same typed
  // address finds this account.
  identity->email = *email;
  std::optional<SessionGrant> grant;
  // An existing link to the Google subject wins over the address, so the same account is reached
  // even if the Google address changes. Otherwise the account with that address is linked, or a
  // new one without a password is created and then linked.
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

// A valid signature is not enough: the session named in the token must still be active. This
// refuses tokens from a logged-out session before they expire.
Response AuthService::user(const Request& request) {
  auto token = bearer(request);
  if (!token) {
    return auth_error_response(
        Error::unauthorized("no_authorization", "This endpoint requires a Bearer token"));
  }
  auto claims = tokens_.verify(*token, now_seconds());
  if (!claims) return auth_error_response(claims.error());
  auto active = sessions_.active(claims->session_id, claims->user_id);
  if (!active) return auth_error_response(active.error());
  if (!*active) {
    return auth_error_response({Fault::forbidden, "session_not_found",
                                "Session from session_id claim in JWT does not exist"});
  }
  auto user = load_user(db_, claims->user_id, claims->provider);
  if (!user) {
    if (user.error().fault == Fault::not_found) {
      return auth_error_response(
          {Fault::forbidden, "user_not_found", "User from sub claim in JWT does not exist"});
    }
    return auth_error_response(user.error());
  }
  return Response::json(200, json::serialize(user->json));
}

Response AuthService::logout(const Request& request) {
  auto token = bearer(request);
  if (!token) {
    return auth_error_response(
        Error::unauthorized("no_authorization", "This endpoint requires a Bearer token"));
  }
  auto claims = tokens_.verify(*token, now_seconds());
  if (!claims) return auth_error_response(claims.error());
  // scope defaults to global. The token is verified and the scope parsed before the database is
  // asked whether the session is active.
  std::string scope = request.query_param("scope").value_or("global");
  LogoutScope s;
  if (scope == "global") {
    s = LogoutScope::kGlobal;
  } else if (scope == "local") {
    s = LogoutScope::kLocal;
  } else if (scope == "others") {
    s = LogoutScope::kOthers;
  } else {
    return auth_error_response(validation("scope must be global, local or others"));
  }
  auto active = sessions_.active(claims->session_id, claims->user_id);
  if (!active) return auth_error_response(active.error());
  if (!*active) {
    return auth_error_response({Fault::forbidden, "session_not_found",
                                "Session from session_id claim in JWT does not exist"});
  }
  auto revoked = sessions_.revoke(claims->session_id, claims->user_id, s, now_seconds());
  if (!revoked) return auth_error_response(revoked.error());
  // Success is answered with 204 and an empty body.
  Response r;
  r.status = 204;
  return r;
}

// Opened from a mail link in a browser, so every outcome is a 303 redirect with any error carried
// in query parameters, never a JSON error. Once the token is known, its stored redirect is the
// target; otherwise the checked redirect_to of this request is used.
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
  // type accepts signup and email alike. The token's length is bounded before it is hashed.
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
    // target is already set here, so an expired link still fails toward its stored redirect.
    if (pending.expires_at <= now) return {};
    auto confirmed = users::confirm(c, pending, now);
    if (!confirmed) return confirmed.error();
    if (!*confirmed) return {};  // confirmed meanwhile by another way
    // A challenge given at sign-up yields a one-time code valid for 5 minutes, of which only the
    // hash is stored. pkce_grant exchanges it together with the verifier.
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
  // Without a challenge, the account is confirmed but no session is created.
  if (code.empty()) return redirect(target);
  return redirect(with_params(target, {{"code", code}}));
}

// Runs inside the caller's transaction, so the recorded sign-in time and the new session commit or
// roll back together with the caller's other changes.
Result<SessionGrant> AuthService::sign_in(store::Connection& c, const std::string& user_id,
                                          const std::string& provider, std::int64_t now) {
  if (auto touched = users::record_sign_in(c, user_id, now); !touched) return touched.error();
  return sessions_.create(c, user_id, provider, now);
}

}  // namespace bilvaro::auth
