/*
 * Checks PKCE code challenges and verifiers and hashes the sign-in nonce, using the SHA-256 and
 * base64url helpers. valid_challenge screens a challenge when it is first received. verify_pkce
 * later recomputes base64url(SHA-256(verifier)) and compares it with that stored challenge in
 * constant time.
 */
#include "auth/pkce.h"

#include <algorithm>
#include <cctype>

#include "util/crypto.h"

namespace bilvaro::auth {

namespace {
bool iequals(std::string_view a, std::string_view b) {
  // A length check comes first, so std::equal never reads past the end of b. Each byte is compared
  // after ASCII lower-casing.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
bool base64url_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}
}  // namespace

bool valid_challenge(std::string_view challenge, std::string_view method) {
  // 43 is the unpadded base64url length of a 32-byte SHA-256 digest: 256 bits at 6 bits per
  // character is 42.67, rounded up to 43.
  return iequals(method, "s256") && challenge.size() == 43 &&
         std::all_of(challenge.begin(), challenge.end(), base64url_char);
}

bool verify_pkce(std::string_view verifier, std::string_view challenge) {
  if (verifier.size() < 43 || verifier.size() > 128) return false;
  bool unreserved = std::all_of(verifier.begin(), verifier.end(),
                                [](char c) { return base64url_char(c) || c == '.' || c == '~'; });
  if (!unreserved) return false;
  return constant_time_equal(base64url_encode(sha256(verifier)), challenge);
}

std::string hash_nonce(std::string_view raw_nonce) { return sha256_hex(raw_nonce); }

}  // namespace bilvaro::auth
