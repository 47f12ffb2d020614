/*
 * Tests the standalone auth pieces with fixed inputs: Argon2id password hashing, PKCE S256 checks,
 * nonce hashing, a per-key burst-and-refill rate limiter with its client-key grouping, and email
 * normalization. Each test calls the functions directly. The rate limiter reads time from an
 * injected clock, so its refill timing can be checked to the second. Password hashing is
 * initialised before the first hash is made.
 */
#include <gtest/gtest.h>

#include "auth/password.h"
#include "auth/pkce.h"
#include "auth/rate_limiter.h"
#include "auth/service/service.h"

namespace bilvaro::auth {
namespace {

// A cheap cost keeps the unit test quick; the production cost is measured in bench/.
constexpr PasswordCost kTestCost{1, 8 * 1024 * 1024};

TEST(Password, HashesWithArgon2idAndVerifiesOnlyTheSamePassword) {
  ASSERT_TRUE(init_password_hashing());
  auto hash = hash_password("correct horse", kTestCost);
  ASSERT_TRUE(hash.has_value());
  // The encoded prefix records the cost: kTestCost's 8 * 1024 * 1024 bytes appear as m=8192 (in
  // KiB) and its 1 as t=1.
  EXPECT_EQ(hash->rfind("$argon2id$v=19$m=8192,t=1,p=1$", 0), 0u) << *hash;
  EXPECT_TRUE(verify_password("correct horse", *hash));
  EXPECT_FALSE(verify_password("correct horse ", *hash));
  EXPECT_FALSE(verify_password("", *hash));
  EXPECT_NE(*hash, *hash_password("correct horse", kTestCost));  // salted
  // A well-formed hash of the argon2i variant is refused, as is text that is no encoded hash at
  // all.
  EXPECT_FALSE(verify_password("x", "$argon2i$v=19$m=8192,t=1,p=1$c2FsdHNhbHQ$aGFzaA"));
  EXPECT_FALSE(verify_password("x", "garbage"));
}

TEST(Pkce, MatchesTheRfc7636ExampleAndRefusesEverythingElse) {
  const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  const std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
  EXPECT_TRUE(verify_pkce(verifier, challenge));
  EXPECT_FALSE(verify_pkce(verifier + "x", challenge));
  // Verifiers that are too short, or 129 characters long (one past the 128 the PKCE standard
  // allows), are refused, as is one ending in '/', which is outside the allowed alphabet.
  EXPECT_FALSE(verify_pkce("short", challenge));
  EXPECT_FALSE(verify_pkce(std::string(129, 'a'), challenge));
  EXPECT_FALSE(verify_pkce(verifier.substr(0, 42) + "/", challenge));
  EXPECT_FALSE(verify_pkce(verifier, challenge.substr(1) + "A"));

  // The method name matches in either case, only S256 is accepted, and the challenge must keep its
  // exact length and its unpadded base64url form.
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

TEST(RateLimiter, SpendsTheBurstThenRefillsEvenlyPerKey) {
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // A burst of 3 per 60 seconds gives back one request every 20 s; the lambda lets the test move
  // time just by changing now.
  RateLimiter limiter(3, std::chrono::seconds(60), [&] { return now; });
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
  EXPECT_TRUE(limiter.allow("b"));  // keys are independent
  now += std::chrono::seconds(19);  // one request comes back every 20 s
  EXPECT_FALSE(limiter.allow("a"));
  now += std::chrono::seconds(1);
  EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
  now += std::chrono::hours(5);  // refills only up to the burst
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a"));
  EXPECT_FALSE(limiter.allow("a"));
}

TEST(RateLimiter, ClientKeysGroupIpv6By64AndKeepIpv4) {
  // IPv4-mapped IPv6 collapses to the IPv4 address, other IPv6 addresses share one key per /64,
  // and text that does not parse is its own key.
  EXPECT_EQ(client_key("203.0.113.5"), "203.0.113.5");
  EXPECT_EQ(client_key("::ffff:203.0.113.5"), "203.0.113.5");
  EXPECT_EQ(client_key("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
  EXPECT_EQ(client_key("2001:db8:1:2:bbbb:cccc:dddd:eeee"), client_key("2001:db8:1:2::9"));
  EXPECT_NE(client_key("2001:db8:1:3::1"), client_key("2001:db8:1:2::1"));
  EXPECT_EQ(client_key("not an address"), "not an address");
}

TEST(Email, IsTrimmedLowerCasedAndValidated) {
  EXPECT_EQ(normalize_email("  Kim.Min@Example.COM "), "kim.min@example.com");
  for (const char* bad : {"", "plain", "@x.co", "a@", "a@b", "a@@b.co", "a b@c.co", "a@b.co>",
                          "a\r\n@b.co", "a@.co", "a@co."}) {
    EXPECT_FALSE(normalize_email(bad).has_value()) << bad;
  }
  // 255 characters in all, 250 of them before the domain, is refused.
  EXPECT_FALSE(normalize_email(std::string(250, 'a') + "@b.co").has_value());
}

}  // namespace
}  // namespace bilvaro::auth
