/*
 * Exercises JWT signing and verification and the TokenIssuer built on them. The Es256 fixture
 * makes a fresh key for each test and points VerifyOptions at it with the fixed clock kNow, so
 * expiry outcomes never depend on the wall clock. claims() gives a valid claim set and
 * replace_part splices one segment into a signed token, so each case breaks exactly one thing.
 * Every refusal is expected as an unauthenticated error whose message names the reason.
 */
#include "auth/jwt.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>

#include "auth/tokens.h"
#include "util/crypto.h"

namespace bilvaro::auth {
namespace {

namespace json = boost::json;
constexpr std::int64_t kNow = 1'800'000'000;

// exp defaults to one hour past kNow, and iss is the issuer the fixture accepts, so an unchanged
// claim set verifies.
json::object claims(std::int64_t exp = kNow + 3600) {
  return {{"iss", "https://bilvaro.test/auth/v1"},
          {"sub", "u1"},
          {"aud", "authenticated"},
          {"exp", exp},
          {"iat", kNow},
          {"session_id", "s1"}};
}

// Replaces the segment at index (0 header, 1 payload, 2 signature) of a dot-separated token and
// rejoins the three; the token must contain at least two dots.
std::string replace_part(const std::string& token, int index, const std::string& part) {
  auto d1 = token.find('.');
  auto d2 = token.find('.', d1 + 1);
  std::string parts[3] = {token.substr(0, d1), token.substr(d1 + 1, d2 - d1 - 1),
                          token.substr(d2 + 1)};
  parts[index] = part;
  return parts[0] + "." + parts[1] + "." + parts[2];
}

class Es256 : public ::testing::Test {
 protected:
  void SetUp() override {
    auto k = Jwk::generate_es256();
    ASSERT_TRUE(k.ok());
    keys_.push_back(*k);
    options_.alg = "ES256";
    // options_.keys points at keys_, so that list must outlive every verify call; a test may point
    // it at another list that it keeps alive itself.
    options_.keys = &keys_;
    options_.issuers = {"https://bilvaro.test/auth/v1"};
    options_.now = kNow;
  }
  std::vector<Jwk> keys_;
  VerifyOptions options_;
};

TEST_F(Es256, SignedTokenVerifiesAndCarriesItsClaims) {
  auto verified = verify_jwt(sign_jwt(claims(), keys_[0]), options_);
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_EQ(verified->at("sub").as_string(), "u1");
}

TEST_F(Es256, RefusesTamperedExpiredForeignAndMisissuedTokens) {
  std::string good = sign_jwt(claims(), keys_[0]);
  auto other = Jwk::generate_es256();
  ASSERT_TRUE(other.ok());
  auto wrong_iss = claims();
  wrong_iss["iss"] = "https://evil.test";
  std::string signature = good.substr(good.rfind('.') + 1);
  std::string flipped = signature;
  // Changing one inner character keeps the text valid base64url, so the refusal comes from the
  // signature check, not from decoding.
  flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
  json::object elevated = claims();
  elevated["sub"] = "admin";
  // 64 signature bytes leave 4 unused bits in the last character: the same bytes spelt
  // another way must not pass as the token that was signed.
  std::string respelt = signature;
  respelt.back() = static_cast<char>(respelt.back() + 1);  // A→B, Q→R, g→h, w→x
  std::string payload = good.substr(good.find('.') + 1, good.rfind('.') - good.find('.') - 1);

  struct Case {
    const char* name;
    std::string token;
    std::string reason;
  };
  // The 'expires now' case shows that exp equal to now is already expired, so exp must be later
  // than now. Reasons match as substrings, so 'bad' for garbage accepts any message that contains
  // it. Trailing '=' padding is refused as bad encoding.
  const Case cases[] = {
      {"payload swapped", replace_part(good, 1, base64url_encode(json::serialize(elevated))),
       "bad signature"},
      {"signature flipped", replace_part(good, 2, flipped), "bad signature"},
      {"signature dropped", replace_part(good, 2, ""), "bad signature"},
      {"expired", sign_jwt(claims(kNow - 1), keys_[0]), "expired"},
      {"expires now", sign_jwt(claims(kNow), keys_[0]), "expired"},
      {"other key", sign_jwt(claims(), *other), "unknown key"},
      {"wrong issuer", sign_jwt(wrong_iss, keys_[0]), "wrong issuer"},
      {"two parts", good.substr(0, good.rfind('.')), "not three parts"},
      {"garbage", "a.b.c", "bad"},
      {"signature padded", replace_part(good, 2, signature + "=="), "bad encoding"},
      {"signature respelt", replace_part(good, 2, respelt), "bad encoding"},
      {"payload padded", replace_part(good, 1, payload + "="), "bad encoding"},
  };
  for (const auto& c : cases) {
    auto r = verify_jwt(c.token, options_);
    ASSERT_FALSE(r.ok()) << c.name;
    // Every reason carries the same unauthenticated fault; only the message tells the cases apart.
    EXPECT_EQ(r.error().fault, Fault::unauthenticated) << c.name;
    EXPECT_NE(r.error().message.find(c.reason), std::string::npos)
        << c.name << ": " << r.error().message;
  }
}

TEST_F(Es256, RefusesAlgNoneAndHsEsConfusion) {
  std::string payload = base64url_encode(json::serialize(claims()));
  // An unsigned token: alg none, with an empty signature after the final dot.
  std::string none = base64url_encode(R"({"alg":"none","typ":"JWT"})") + "." + payload + ".";
  EXPECT_FALSE(verify_jwt(none, options_).ok());

  // The classic confusion: an HS256 token keyed with the public key's published form.
  std::string public_text = json::serialize(keys_[0].public_jwk());
  // The serialized public JWK serves as the HMAC secret; the token must be refused because the
  // options expect ES256, whatever key material is offered.
  std::string confused = sign_jwt_hs256(claims(), public_text);
  auto r = verify_jwt(confused, options_);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().message.find("unexpected algorithm"), std::string::npos);

  // And the other way round: an ES256 token where HS256 is expected.
  VerifyOptions hs;
  hs.alg = "HS256";
  hs.hs256_secret = std::string(32, 'k');
  hs.now = kNow;
  EXPECT_FALSE(verify_jwt(sign_jwt(claims(), keys_[0]), hs).ok());
  EXPECT_TRUE(verify_jwt(sign_jwt_hs256(claims(), hs.hs256_secret), hs).ok());
  EXPECT_FALSE(verify_jwt(sign_jwt_hs256(claims(), std::string(32, 'x')), hs).ok());
}

TEST_F(Es256, KeySurvivesPemRoundTripAndPublicJwkVerifies) {
  // The key reloaded from PEM keeps its kid, so tokens it signs still name a key in the list.
  auto reloaded = Jwk::from_private_pem(keys_[0].private_pem());
  ASSERT_TRUE(reloaded.ok());
  EXPECT_EQ(reloaded->kid(), keys_[0].kid());
  auto public_only = Jwk::from_public_jwk(keys_[0].public_jwk());
  ASSERT_TRUE(public_only.ok());
  std::vector<Jwk> published{*public_only};
  options_.keys = &published;
  EXPECT_TRUE(verify_jwt(sign_jwt(claims(), *reloaded), options_).ok());
  // A key built from the public JWK has no private part, so sign yields nothing.
  EXPECT_FALSE(public_only->sign("x").has_value());
  EXPECT_FALSE(Jwk::from_private_pem("not a key").ok());
}

TEST_F(Es256, OddExpiryValuesAreJudgedWithoutFault) {
  struct Case {
    json::value exp;
    bool accepted;
  };
  // A whole-valued double still counts as an integer time, while a string or null exp is refused
  // outright.
  const Case cases[] = {
      {1e300, false},  // no integer value
      {-1e300, false},
      {"soon", false},
      {nullptr, false},
      {18446744073709551615ull, true},  // a number far in the future
      {static_cast<double>(kNow + 60), true},
  };
  for (const auto& c : cases) {
    auto claims_with = claims();
    claims_with["exp"] = c.exp;
    EXPECT_EQ(verify_jwt(sign_jwt(claims_with, keys_[0]), options_).ok(), c.accepted)
        << json::serialize(c.exp);
  }
}

TEST_F(Es256, AudienceMustMatchWhenRequired) {
  // Once audiences are required, aud may be a string or an array; any matching entry is enough,
  // and a missing aud is refused.
  options_.audiences = {"client-a"};
  auto c = claims();
  c["aud"] = json::array{"client-b", "client-a"};
  EXPECT_TRUE(verify_jwt(sign_jwt(c, keys_[0]), options_).ok());
  c["aud"] = "client-b";
  EXPECT_FALSE(verify_jwt(sign_jwt(c, keys_[0]), options_).ok());
  c.erase("aud");
  EXPECT_FALSE(verify_jwt(sign_jwt(c, keys_[0]), options_).ok());
}

TEST_F(Es256, ACriticalHeaderIsRefusedSinceNoExtensionIsUnderstood) {
  std::string token = sign_jwt(claims(), keys_[0]);
  ASSERT_TRUE(verify_jwt(token, options_).ok());
  // A claim name, an extension name, an empty list, a bare string and null: each crit value is
  // refused, whether well-formed or not.
  for (const char* crit : {R"(["exp"])", R"(["b64"])", "[]", R"("exp")", "null"}) {
    std::string header = std::string(R"({"alg":"ES256","typ":"JWT","kid":")") + keys_[0].kid() +
                         R"(","crit":)" + crit + "}";
    std::string input =
        base64url_encode(header) + "." + base64url_encode(json::serialize(claims()));
    // The token is signed directly over the encoded header and payload, so the hand-made header
    // reaches the verifier unchanged.
    std::string signed_token = input + "." + base64url_encode(*keys_[0].sign(input));
    auto verified = verify_jwt(signed_token, options_);
    ASSERT_FALSE(verified.ok()) << crit;
    EXPECT_NE(verified.error().message.find("critical"), std::string::npos) << crit;
  }
}

// The claims an authentication service gives a signed-in person's access token.
json::object person(std::string_view aud = "authenticated") {
  auto c = claims();
  c["aud"] = aud;
  c["role"] = "authenticated";
  c["email"] = "a@b.co";
  c["is_anonymous"] = false;
  return c;
}

TEST(TokenIssuer, AcceptsOnlyASignedInPersonsTokenForItsAudience) {
  const std::string secret(40, 's');
  TokenIssuer issuer(secret, "https://bilvaro.test/auth/v1");
  struct Case {
    std::string what;
    std::function<void(json::object&)> change;
    bool accepted;
  };
  // Only role 'authenticated', an aud that contains 'authenticated', and is_anonymous false or
  // absent pass. A role or is_anonymous of the wrong type is refused rather than coerced.
  for (const auto& c : std::vector<Case>{
           {"as issued", [](json::object&) {}, true},
           {"one of several audiences",
            [](json::object& o) {
              o["aud"] = json::array{"x", "authenticated"};
            },
            true},
           {"no is_anonymous", [](json::object& o) { o.erase("is_anonymous"); }, true},
           {"another audience", [](json::object& o) { o["aud"] = "other-app"; }, false},
           {"audiences without ours",
            [](json::object& o) {
              o["aud"] = json::array{"x", "y"};
            },
            false},
           {"no audience", [](json::object& o) { o.erase("aud"); }, false},
           {"role anon", [](json::object& o) { o["role"] = "anon"; }, false},
           {"role service_role", [](json::object& o) { o["role"] = "service_role"; }, false},
           {"no role", [](json::object& o) { o.erase("role"); }, false},
           {"role not a string", [](json::object& o) { o["role"] = json::array{"authenticated"}; },
            false},
           {"an anonymous session", [](json::object& o) { o["is_anonymous"] = true; }, false},
           {"is_anonymous not a boolean", [](json::object& o) { o["is_anonymous"] = "false"; },
            false},
       }) {
    auto token_claims = person();
    c.change(token_claims);
    EXPECT_EQ(issuer.verify(sign_jwt_hs256(token_claims, secret), kNow).ok(), c.accepted) << c.what;
  }
  // A configured audience is what the issuer writes and the only one it accepts.
  TokenIssuer own(secret, "https://bilvaro.test/auth/v1", "my-app");
  EXPECT_TRUE(own.verify(sign_jwt_hs256(person("my-app"), secret), kNow).ok());
  EXPECT_FALSE(own.verify(sign_jwt_hs256(person(), secret), kNow).ok());
  // issue writes the configured audience, so own accepts its own tokens while the default issuer
  // refuses them.
  EXPECT_TRUE(own.verify(own.issue({"u1", "a@b.co", "s1", "email", 0}, kNow), kNow).ok());
  EXPECT_FALSE(issuer.verify(own.issue({"u1", "a@b.co", "s1", "email", 0}, kNow), kNow).ok());
}

TEST(TokenIssuer, IssuesOneHourTokensWithTheClaimsTheClientReads) {
  auto key = Jwk::generate_es256();
  ASSERT_TRUE(key.ok());
  TokenIssuer issuer(*key, "https://bilvaro.test/auth/v1");
  // The fields are positional: subject, email, session, provider, then 0. verify returns provider
  // and session_id as they were issued.
  std::string token = issuer.issue({"u1", "a@b.co", "s1", "google", 0}, kNow);
  auto claims = issuer.verify(token, kNow + 3599);
  ASSERT_TRUE(claims.ok());
  EXPECT_EQ(claims->provider, "google");
  EXPECT_EQ(claims->session_id, "s1");
  // expires_at is kNow + 3600: the token is valid through kNow + 3599 and refused at exactly kNow
  // + 3600.
  EXPECT_EQ(claims->expires_at, kNow + 3600);
  EXPECT_FALSE(issuer.verify(token, kNow + 3600).ok());
  TokenIssuer other_issuer(*key, "https://elsewhere.test/auth/v1");
  EXPECT_FALSE(other_issuer.verify(token, kNow).ok());
  TokenIssuer hs(std::string(40, 's'), "https://bilvaro.test/auth/v1");
  // An HS256 issuer refuses the ES256 token even though the issuer URL matches.
  EXPECT_FALSE(hs.verify(token, kNow).ok());
  EXPECT_TRUE(hs.verify(hs.issue({"u1", "a@b.co", "s1", "email", 0}, kNow), kNow).ok());
  // An HS256 issuer publishes no key, so its key set is empty.
  EXPECT_TRUE(hs.jwks().at("keys").as_array().empty());
}

}  // namespace
}  // namespace bilvaro::auth
