/*
 * Tests the encoders: base64url round trips and its refusal of foreign or non-canonical text, hex
 * and padded standard base64 against fixed vectors, and the version-four shape of random_uuid.
 */
#include "util/crypto.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Base64Url, RoundTripsEveryLengthAndRefusesForeignCharacters) {
  std::string bytes;
  // Lengths 0 to 39 cover every remainder modulo 3, so each tail length without padding is round
  // tripped.
  for (int n = 0; n < 40; ++n) {
    auto decoded = base64url_decode(base64url_encode(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes);
    // The first pushed byte is 250, so high bytes appear from the start.
    bytes.push_back(static_cast<char>(n * 37 + 250));
  }
  EXPECT_EQ(base64url_encode("\xfb\xff"), "-_8");
  EXPECT_FALSE(base64url_decode("ab+c").has_value());
  EXPECT_FALSE(base64url_decode("abcde").has_value());  // 4n+1 characters cannot occur
  // Only the canonical spelling decodes: "-_8" is the one text of "\xfb\xff".
  for (const char* other : {"-_8=", "-_9", "-_-", "AQ==", "AR", "AQE=", "AQF"}) {
    EXPECT_FALSE(base64url_decode(other).has_value()) << other;
  }
  EXPECT_EQ(base64url_decode("AQ"), std::string("\x01"));
  EXPECT_EQ(base64url_decode("AQE"), std::string("\x01\x01"));
}

TEST(Encodings, HexAndStandardBase64AsRfc4648WritesThem) {
  struct Case {
    std::string bytes;
    std::string_view hex;
    std::string_view base64;
  };
  for (const auto& c : std::vector<Case>{
           {"", "", ""},
           {"f", "66", "Zg=="},
           {"fo", "666f", "Zm8="},
           {"foo", "666f6f", "Zm9v"},
           {"foob", "666f6f62", "Zm9vYg=="},
           {std::string("\x00\xfb\xff", 3), "00fbff", "APv/"},
       }) {
    EXPECT_EQ(hex_encode(c.bytes), c.hex) << c.hex;
    EXPECT_EQ(base64_encode(c.bytes), c.base64) << c.hex;
  }
}

TEST(RandomUuid, IsVersionFourAndDiffers) {
  std::string a = random_uuid();
  ASSERT_EQ(a.size(), 36u);
  EXPECT_EQ(a[14], '4');
  // Index 19 holds the UUID variant digit, which must be 8, 9, a or b.
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
  EXPECT_NE(a, random_uuid());
}

}  // namespace
}  // namespace bilvaro
