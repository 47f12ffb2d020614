/*
 * Issues and checks access tokens. issue signs a fixed claim set with the key its constructor set,
 * and verify checks a token's signature once through verify_uncached. After that, verify answers
 * from a mutex-guarded map of token text to claims until the token's exp passes. remembered reads
 * that map without any signature check, and jwks publishes the ES256 public keys.
 */
#include "auth/tokens.h"

#include <boost/json.hpp>

namespace bilvaro::auth {

namespace json = boost::json;

TokenIssuer::TokenIssuer(Jwk key, std::string issuer, std::string audience)
    : issuer_(std::move(issuer)), audience_(std::move(audience)) {
  keys_.push_back(std::move(key));
}

TokenIssuer::TokenIssuer(std::string secret, std::string issuer, std::string audience)
    : secret_(std::move(secret)), issuer_(std::move(issuer)), audience_(std::move(audience)) {}

std::string TokenIssuer::issue(const AccessClaims& c, std::int64_t now) const {
  json::object claims{
      {"iss", issuer_},
      {"sub", c.user_id},
      {"aud", audience_},
      {"exp", now + kLifetime},
      {"iat", now},
      {"email", c.email},
      {"role", "authenticated"},
      {"session_id", c.session_id},
      {"app_metadata", json::object{{"provider", c.provider}}},
      {"user_metadata", json::object{}},
      {"is_anonymous", false},
  };
  // The ES256 constructor leaves secret_ empty and the HS256 one leaves keys_ empty, so the branch
  // taken follows the constructor used.
  return secret_.empty() ? sign_jwt(claims, keys_.front()) : sign_jwt_hs256(claims, secret_);
}

Result<AccessClaims> TokenIssuer::verify(std::string_view token, std::int64_t now) const {
  std::string key(token);
  {
    std::lock_guard lock(cache_mutex_);
    if (auto it = verified_.find(key); it != verified_.end()) {
      // An entry counts only while now is before its expiry. A token with exp 1000 is answered
      // from here at 999; at 1000 its entry is dropped and the token goes through the full check
      // again.
      if (now < it->second.expires_at) return it->second;
      verified_.erase(it);
    }
  }
  // The signature check runs outside the lock, so other tokens are served meanwhile. Failures are
  // never stored, so a bad token pays the full check every time.
  auto claims = verify_uncached(token, now);
  if (claims) {
    std::lock_guard lock(cache_mutex_);
    if (verified_.size() >= kCacheLimit) {
      // Drop the expired ones; if all are live, start over rather than grow.
      std::erase_if(verified_, [&](const auto& e) { return now >= e.second.expires_at; });
      if (verified_.size() >= kCacheLimit) verified_.clear();
    }
    verified_.emplace(std::move(key), *claims);
  }
  return claims;
}

std::optional<AccessClaims> TokenIssuer::remembered(std::string_view token,
                                                    std::int64_t now) const {
  std::lock_guard lock(cache_mutex_);
  auto it = verified_.find(std::string(token));
  // Unlike verify, this leaves an expired entry in the map; a later verify of the same token, or
  // the pruning at the limit, removes it.
  if (it == verified_.end() || now >= it->second.expires_at) return std::nullopt;
  return it->second;
}

Result<AccessClaims> TokenIssuer::verify_uncached(std::string_view token, std::int64_t now) const {
  VerifyOptions options;
  // The expected algorithm follows from which constructor was used, not from anything in the
  // token.
  options.alg = secret_.empty() ? "ES256" : "HS256";
  options.keys = &keys_;
  options.hs256_secret = secret_;
  options.issuers = {issuer_};
  options.audiences = {audience_};
  options.now = now;
  auto claims = verify_jwt(token, options);
  if (!claims) return claims.error();
  auto text = [&](const json::object& o, const char* name) -> std::string {
    const auto* v = o.if_contains(name);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
  };
  if (text(*claims, "role") != "authenticated") {
    return Error::unauthorized("bad_jwt", "invalid JWT: not a signed-in person's token");
  }
  if (const auto* anonymous = claims->if_contains("is_anonymous");
      anonymous && !(anonymous->is_bool() && !anonymous->as_bool())) {
    return Error::unauthorized("bad_jwt", "invalid JWT: an anonymous session");
  }
  AccessClaims out;
  out.user_id = text(*claims, "sub");
  out.email = text(*claims, "email");
  out.session_id = text(*claims, "session_id");
  if (const auto* app = claims->if_contains("app_metadata"); app && app->is_object()) {
    out.provider = text(app->as_object(), "provider");
  }
  // verify_jwt accepted `exp` as a number in range; the conversion cannot fail, but a
  // failure would still be an answer, not a crash.
  boost::system::error_code ec;
  out.expires_at = claims->at("exp").to_number<std::int64_t>(ec);
  if (ec) return Error::unauthorized("bad_jwt", "invalid JWT: bad expiry");
  // text() yields "" both for a missing claim and for a non-string one, so either is refused here.
  if (out.user_id.empty() || out.session_id.empty()) {
    return Error::unauthorized("bad_jwt", "invalid JWT: missing subject or session");
  }
  return out;
}

json::object TokenIssuer::jwks() const {
  json::array keys;
  for (const auto& k : keys_) keys.push_back(k.public_jwk());
  return json::object{{"keys", std::move(keys)}};
}

}  // namespace bilvaro::auth
