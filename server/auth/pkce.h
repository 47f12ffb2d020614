// Proof Key for Code Exchange (RFC 7636) and the Google sign-in nonce.
#pragma once

#include <string>
#include <string_view>

namespace bilvaro::auth {

// True for a challenge the server accepts: method S256 (any letter case) and a
// 43-character base64url SHA-256 value. Plain challenges are refused.
bool valid_challenge(std::string_view challenge, std::string_view method);

// True when `verifier` is 43 to 128 unreserved characters and base64url(SHA-256(verifier))
// equals `challenge`.
bool verify_pkce(std::string_view verifier, std::string_view challenge);

// The value Google puts in the ID token's `nonce`: SHA-256 of the raw nonce, lower hex.
std::string hash_nonce(std::string_view raw_nonce);

}  // namespace bilvaro::auth
