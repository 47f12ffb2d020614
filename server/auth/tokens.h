// Access tokens: JWTs of one hour, signed ES256 with the server's key (published as JWKS)
// or HS256 with a configured shared secret.
#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "auth/jwt.h"
#include "util/result.h"

namespace bilvaro::auth {

struct AccessClaims {
  std::string user_id;
  std::string email;
  std::string session_id;
  std::string provider;  // "email" or "google"
  std::int64_t expires_at = 0;
};

class TokenIssuer {
 public:
  static constexpr std::int64_t kLifetime = 3600;

  static constexpr std::string_view kDefaultAudience = "authenticated";

  // ES256 with `key`. Tokens are issued for, and accepted only with, the `aud` `audience`.
  TokenIssuer(Jwk key, std::string issuer, std::string audience = std::string(kDefaultAudience));
  // HS256 with `secret`.
  TokenIssuer(std::string secret, std::string issuer,
              std::string audience = std::string(kDefaultAudience));

  std::string issue(const AccessClaims& claims, std::int64_t now) const;
  // Signature, algorithm, expiry, issuer and audience, and that the token is a signed-in
  // person's: `role` "authenticated" and not anonymous (an external service's "anon" or
  // "service_role" keys are JWTs too, and must not act as an account). The session's state
  // is the caller's check.
  // Tokens that verified are remembered until they expire (a bounded cache), so a token
  // used again costs a lookup instead of a signature check; expiry is checked every time.
  Result<AccessClaims> verify(std::string_view token, std::int64_t now) const;
  // The claims of `token` when it verified before and has not expired since; nullopt
  // otherwise, without checking its signature (so it costs a lookup, never a signature check).
  std::optional<AccessClaims> remembered(std::string_view token, std::int64_t now) const;
  boost::json::object jwks() const;  // {"keys": [...]}; empty list under HS256

 private:
  Result<AccessClaims> verify_uncached(std::string_view token, std::int64_t now) const;

  static constexpr std::size_t kCacheLimit = 16384;
  std::vector<Jwk> keys_;
  std::string secret_;
  std::string issuer_;
  std::string audience_;
  mutable std::mutex cache_mutex_;
  mutable std::unordered_map<std::string, AccessClaims> verified_;
};

}  // namespace bilvaro::auth
