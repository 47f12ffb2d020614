/*
 * Reads and checks the parts of requests that the auth handlers use, and builds the JSON answers,
 * errors and redirects they send. Readers return Result, so a handler can pass any failure
 * straight to auth_error_response, which picks the HTTP status from the error's fault and hides
 * the details of internal faults. Body strings are read through string_field, whose byte limits
 * bound a value before normalize_email or code_points look at it. The URL helpers, built on
 * Boost.URL, serve the mail-link redirects: origin_of compares origins, and with_params adds the
 * query parameters.
 */
#include "auth/service/wire.h"

#include <algorithm>
#include <boost/url.hpp>
#include <cctype>

#include "auth/tokens.h"
#include "util/crypto.h"
#include "util/iso_time.h"
#include "util/log.h"

namespace bilvaro::auth {

namespace json = boost::json;
using http::Request;
using http::Response;

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// An absent time becomes JSON null rather than a missing key, so the user object always carries
// the field.
json::value time_or_null(const std::optional<std::int64_t>& t) {
  if (!t) return nullptr;
  return json::value(iso_time(*t));
}

}  // namespace

Result<json::object> json_body(const Request& request) {
  // This is a prefix match on the lower-cased header, so "Application/JSON; charset=utf-8" passes;
  // a missing header compares as empty and is refused.
  if (lower(request.header("content-type").value_or("")).rfind("application/json", 0) != 0) {
    return Error{Fault::unsupported_type, "bad_content_type",
                 "Content-Type must be application/json"};
  }
  // Boost.JSON refuses text that is not UTF-8 as it parses, so every string read from the
  // object is well-formed.
  boost::system::error_code ec;
  json::parse_options options;
  // Bodies nested deeper than 16 levels fail to parse and get bad_json.
  options.max_depth = 16;
  json::value v = json::parse(request.body, ec, {}, options);
  if (ec || !v.is_object()) {
    return Error::bad_request("bad_json", "Could not parse request body as JSON object");
  }
  return std::move(v.as_object());
}

Result<std::optional<std::string>> string_field(const json::object& body, const char* name,
                                                std::size_t max_bytes) {
  const auto* v = body.if_contains(name);
  // An absent field and an explicit null are treated alike, as no value rather than an error.
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return validation(std::string(name) + " must be a string");
  // The limit counts UTF-8 bytes, not characters: 1024 admits 1024 ASCII characters but only 341
  // three-byte ones.
  if (v->as_string().size() > max_bytes) return validation(std::string(name) + " is too long");
  return std::optional<std::string>(std::string(v->as_string()));
}

Result<std::string> required_string(const json::object& body, const char* name,
                                    std::size_t max_bytes) {
  auto v = string_field(body, name, max_bytes);
  if (!v) return v.error();
  // An empty string counts as missing here, unlike in string_field.
  if (!v->has_value() || (*v)->empty()) return validation(std::string(name) + " is required");
  return std::move(**v);
}

std::optional<std::string> bearer(const Request& request) {
  auto h = request.header("authorization");
  if (!h) return std::nullopt;
  std::string_view v = *h;
  // The scheme word is matched case-insensitively and must be followed by one space; everything
  // after that space is the token, unchanged.
  if (v.size() < 7 || lower(v.substr(0, 7)) != "bearer ") return std::nullopt;
  std::string token(v.substr(7));
  // A bare "Bearer " or a token over kMaxToken bytes counts as no token at all.
  if (token.empty() || token.size() > kMaxToken) return std::nullopt;
  return token;
}

std::optional<std::string> normalize_email(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  // The 254-byte limit applies to the trimmed address as a whole.
  if (text.empty() || text.size() > 254) return std::nullopt;
  auto at = text.find('@');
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
    if (u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' ||
        c == ',' || c == ';' || c == ':' || c == '\\' || c == '[' || c == ']') {
      return std::nullopt;
    }
    out.push_back(static_cast<char>(std::tolower(u)));
  }
  return out;
}

std::size_t code_points(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

Error too_many() {
  return {Fault::rate_limited, "over_request_rate_limit", "Request rate limit reached"};
}

Error validation(std::string message) {
  return {Fault::invalid, "validation_failed", std::move(message)};
}

Error invalid_credentials() {
  return Error::bad_request("invalid_credentials", "Invalid login credentials");
}

Response auth_error_response(const Error& error) {
  std::string message = error.message;
  if (error.fault == Fault::internal) {
    // Server faults are logged here and answered without their details.
    log::error_in("auth", error.message);
    message = "Unexpected failure, please try again";
  }
  json::object body{{"code", error.code}, {"error_code", error.code}, {"msg", message}};
  // The reasons list always names "length" alone, the one strength check signup applies.
  if (error.code == "weak_password") {
    body["weak_password"] = json::object{{"reasons", json::array{"length"}}};
  }
  int status = http::status_of(error.fault);
  Response r = Response::json(status, json::serialize(body));
  r.set_header("X-Supabase-Api-Version", "2024-01-01");
  // Only a 429 gets Retry-After, and it is always 60 seconds.
  if (status == 429) r.set_header("Retry-After", "60");
  return r;
}

std::string iso_time(std::int64_t t) { return utc_iso_seconds(from_unix_seconds(t)); }

json::object user_json(const users::Account& a, const std::string& provider) {
  // A password counts as the "email" provider, listed first.
  json::array list;
  // A password account that is also linked with "google" and "email" lists ["email","google"]:
  // repeats are dropped and the order of first appearance is kept.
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
  // Both keys come from the same timestamp.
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

json::object unregistered_user_json(const std::string& email, std::int64_t now) {
  // Each call makes a new random id, so two answers for the same address share no id.
  return json::object{
      {"id", random_uuid()},
      {"aud", "authenticated"},
      {"role", "authenticated"},
      {"email", email},
      {"app_metadata", json::object{{"provider", "email"}, {"providers", json::array{"email"}}}},
      {"user_metadata", json::object{}},
      {"identities", json::array{}},
      {"created_at", iso_time(now)},
      {"updated_at", iso_time(now)},
      {"is_anonymous", false}};
}

json::object session_json(const SessionGrant& grant, std::string access_token, std::int64_t now,
                          json::object user) {
  // expires_in is the lifetime in seconds and expires_at is the Unix time when it ends, now plus
  // that lifetime.
  return json::object{
      {"access_token", std::move(access_token)}, {"token_type", "bearer"},
      {"expires_in", TokenIssuer::kLifetime},    {"expires_at", now + TokenIssuer::kLifetime},
      {"refresh_token", grant.refresh_token},    {"user", std::move(user)},
  };
}

Response redirect(const std::string& location) {
  Response r;
  // A 303 makes the browser follow the Location with a GET.
  r.status = 303;
  r.set_header("Location", location);
  r.set_header("Cache-Control", "no-store");
  return r;
}

std::string with_params(const std::string& base,
                        const std::vector<std::pair<std::string, std::string>>& params) {
  auto parsed = boost::urls::parse_uri_reference(base);
  // A base that cannot be parsed comes back unchanged, without the parameters.
  if (!parsed) return base;
  boost::urls::url u(*parsed);
  // set replaces a parameter of the same name, so a redirect_to that already carries "error" has
  // it overwritten.
  for (const auto& [k, v] : params) u.params().set(k, v);
  return std::string(u.buffer());
}

std::string origin_of(std::string_view address) {
  auto parsed = boost::urls::parse_uri(address);
  // Relative references and addresses without an authority yield empty, which allowed_redirect
  // never matches.
  if (!parsed || !parsed->has_authority()) return {};
  return lower(std::string(parsed->scheme()) + "://" +
               std::string(parsed->encoded_host_and_port()));
}

}  // namespace bilvaro::auth
