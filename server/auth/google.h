// Verifies Google ID tokens: RS256 signatures against Google's published keys (fetched
// from a configurable JWKS address and cached), `iss`, `aud`, `exp` and the nonce.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "auth/jwt.h"
#include "util/result.h"

namespace bilvaro::auth {

struct GoogleIdentity {
  std::string subject;  // Google's stable user id
  std::string email;    // lower-cased
  bool email_verified = false;
};

class GoogleVerifier {
 public:
  GoogleVerifier(std::string jwks_url, std::vector<std::string> client_ids);

  bool enabled() const { return !client_ids_.empty(); }
  // `raw_nonce` is the nonce the client sent; the token must carry its SHA-256 hex.
  Result<GoogleIdentity> verify(std::string_view id_token, std::string_view raw_nonce,
                                std::int64_t now);

 private:
  // Keys from the cache, refetched when stale or when `kid` is unknown (at most once a
  // minute, so forged kids cannot make the server hammer the key address).
  Result<std::vector<Jwk>> keys(const std::string& kid);

  std::string jwks_url_;
  std::vector<std::string> client_ids_;
  std::mutex mutex_;
  std::vector<Jwk> keys_;
  std::chrono::steady_clock::time_point fetched_at_{};
  bool fetched_ = false;
};

// GET `url` with libcurl (10 s timeout, redirects not followed); the body on 2xx.
Result<std::string> http_get(const std::string& url);

}  // namespace bilvaro::auth
