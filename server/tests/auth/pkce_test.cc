/*
 * Checks PKCE verification with a matching verifier and challenge pair, which challenges count as
 * valid, and nonce hashing to lowercase hex.
 */
#include "auth/pkce.h"

#include <gtest/gtest.h>

namespace bilvaro::auth {
namespace {

TEST(Pkce, MatchesTheRfc7636ExampleAndRefusesEverythingElse) {
  const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  const std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
  EXPECT_TRUE(verify_pkce(verifier, challenge));
  EXPECT_FALSE(verify_pkce(verifier + "x", challenge));
  // A verifier is refused when it is too short, when it has 129 characters, or when it holds '/',
  // even at the valid length of 43.
  EXPECT_FALSE(verify_pkce("short", challenge));
  EXPECT_FALSE(verify_pkce(std::string(129, 'a'), challenge));
  EXPECT_FALSE(verify_pkce(verifier.substr(0, 42) + "/", challenge));
  EXPECT_FALSE(verify_pkce(verifier, challenge.substr(1) + "A"));

  // The method name matches regardless of case and plain is refused; a challenge of the wrong
  // length or with '=' padding is invalid.
  EXPECT_TRUE(valid_challenge(challenge, "s256"));
  EXPECT_TRUE(valid_challenge(challenge, "S256"));
  EXPECT_FALSE(valid_challenge(challenge, "plain"));
  EXPECT_FALSE(valid_challenge(challenge + "A", "s256"));
  EXPECT_FALSE(valid_challenge(challenge.substr(0, 42) + "=", "s256"));
}

TEST(Nonce, IsTheLowerHexSha256OfTheRawNonce) {
  EXPECT_EQ(hash_nonce("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_NE(hash_nonce("abc"), hash_nonce("abd"));
}

}  // namespace
}  // namespace bilvaro::auth
