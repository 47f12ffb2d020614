// JSON Web Tokens: signing (ES256 with the server's key, or HS256 with a shared secret)
// and verification (ES256, HS256, and RS256 for Google's ID tokens).
//
// Verification is driven by the caller's expected algorithm, never by the token's own
// header: a token whose header names another algorithm ("none", HS256 where ES256 is
// expected, ...) is refused before any key is used.
#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace bilvaro::auth {

// A public key (or a key pair) for one asymmetric algorithm.
class Jwk {
 public:
  static Result<Jwk> generate_es256();
  static Result<Jwk> from_private_pem(std::string_view pem);  // an EC P-256 key pair
  // An EC P-256 ("ES256") or RSA ("RS256", at least 2048 bits) public JWK.
  static Result<Jwk> from_public_jwk(const boost::json::object& jwk);

  std::string private_pem() const;         // empty for a public-only key
  boost::json::object public_jwk() const;  // with kty, kid, alg, use
  const std::string& kid() const { return kid_; }
  const std::string& alg() const { return alg_; }

  // Signature bytes in JWS form (ES256: raw r||s); nullopt without a private key.
  std::optional<std::string> sign(std::string_view input) const;
  bool verify(std::string_view input, std::string_view signature) const;

 private:
  std::shared_ptr<void> key_;  // EVP_PKEY
  std::string alg_;
  std::string kid_;
  bool has_private_ = false;
};

std::string sign_jwt(const boost::json::object& claims, const Jwk& key);
std::string sign_jwt_hs256(const boost::json::object& claims, std::string_view secret);

struct VerifyOptions {
  std::string alg;                         // "ES256", "HS256" or "RS256": required
  const std::vector<Jwk>* keys = nullptr;  // for ES256 / RS256
  std::string hs256_secret;                // for HS256
  std::vector<std::string> issuers;        // `iss` must be one of them (when not empty)
  std::vector<std::string> audiences;      // `aud` must hold one of them (when not empty)
  std::int64_t now = 0;                    // Unix seconds
  std::int64_t leeway = 0;                 // seconds of clock skew allowed on exp/iat/nbf
};

// The token's claims when its signature, algorithm, `exp` (required), `nbf`, `iat`, `iss`
// and `aud` check out and its header has no `crit` (no extension is understood here);
// otherwise a 401 error whose message says which check failed.
Result<boost::json::object> verify_jwt(std::string_view token, const VerifyOptions& options);

}  // namespace bilvaro::auth
