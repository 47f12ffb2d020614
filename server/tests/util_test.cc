#include <gtest/gtest.h>

#include "http/address.h"
#include "http/message.h"
#include "util/crypto.h"
#include "util/log.h"
#include "util/text.h"

namespace bilvaro {
namespace {

TEST(Base64Url, RoundTripsEveryLengthAndRefusesForeignCharacters) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) {
    auto decoded = base64url_decode(base64url_encode(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes);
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

TEST(ListenAddress, OnlyAnIpAddressAndAPortOfDigitsUpTo65535) {
  struct Good {
    std::string_view text;
    std::string_view host;
    std::uint16_t port;
  };
  for (const auto& c : std::vector<Good>{
           {"127.0.0.1:8080", "127.0.0.1", 8080},
           {"0.0.0.0:0", "0.0.0.0", 0},  // 0: any free port (the tests listen so)
           {"127.0.0.1:65535", "127.0.0.1", 65535},
           {"127.0.0.1:00080", "127.0.0.1", 80},
           {"[::1]:9090", "::1", 9090},
           {"[::]:1", "::", 1},
       }) {
    auto a = http::parse_listen_address(c.text);
    ASSERT_TRUE(a) << c.text;
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
  }
  for (std::string_view bad : {"127.0.0.1:",
                               ":-0",
                               "127.0.0.1:-0",
                               "127.0.0.1:80x80",
                               "127.0.0.1:99999",
                               "127.0.0.1:65536",
                               "127.0.0.1:000080",
                               "127.0.0.1:+80",
                               "127.0.0.1: 80",
                               "127.0.0.1:8080 ",
                               "127.0.0.1",
                               "8080",
                               ":8080",
                               "localhost:8080",
                               "::1:8080",
                               "[127.0.0.1]:80",
                               "[::1]",
                               "[::1:80",
                               "127.0.0.1:0x50",
                               "127.0.0.1:８０",
                               ""}) {
    auto a = http::parse_listen_address(bad);
    EXPECT_FALSE(a) << bad;
    if (!a) {
      EXPECT_NE(a.error().message.find("HOST:PORT"), std::string::npos) << bad;
    }
  }
}

TEST(ListenAddress, TrustedPeersAreAddressesSpelledAsPeersAre) {
  EXPECT_EQ(http::canonical_ip("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(http::canonical_ip("0:0::0001"), "::1");
  EXPECT_EQ(http::canonical_ip("2001:DB8::A"), "2001:db8::a");
  for (std::string_view bad : {"localhost", "10.0.0.0/8", "127.0.0.1:80", "[::1]", "", "1.2.3"})
    EXPECT_FALSE(http::canonical_ip(bad)) << bad;
}

TEST(JsonLog, StringsAreEscapedSoALineStaysOneObject) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const auto& c : std::vector<Case>{
           {"plain", R"("plain")"},
           {"say \"hi\"", R"("say \"hi\"")"},
           {"back\\slash", R"("back\\slash")"},
           {"two\nlines\r\t", R"("two\nlines\r\t")"},
           {std::string("nul\0bell\x07"
                        "del\x7f",
                        13),
            R"("nul\u0000bell\u0007del\u007f")"},
           {"가계부 €", R"("가계부 €")"},
       }) {
    EXPECT_EQ(log::json_string(c.in), c.out) << c.in;
  }
}

TEST(JsonLog, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string in;
    std::string out;
  };
  for (const auto& c : std::vector<Case>{
           {"가계부 € 😀", "가계부 € 😀"},  // well-formed, kept
           {"a\xFF"
            "b",
            "a" + r + "b"},                      // a byte no UTF-8 has
           {"\xC3(", r + "("},                   // a lead byte without its follower
           {"\xE2\x82", r},                      // cut short at the end
           {"\xE2\x82(", r + "("},               // one maximal part, one U+FFFD
           {"\xC0\xAF", r + r},                  // overlong "/"
           {"\xE0\x80\xAF", r + r + r},          // overlong, three bytes
           {"\xED\xA0\x80", r + r + r},          // a UTF-16 surrogate
           {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
           {"\x80\xBF", r + r},                  // followers alone
           {"\xF0\x9F\x98", r},                  // an emoji cut short
           {"\xF0\x9F\x98\x80\xF0", "😀" + r},
       }) {
    EXPECT_EQ(replace_invalid_utf8(c.in), c.out) << c.in;
    EXPECT_TRUE(http::valid_utf8(replace_invalid_utf8(c.in))) << c.in;
    EXPECT_EQ(log::json_string(c.in), "\"" + c.out + "\"") << c.in;
  }
}

TEST(RandomUuid, IsVersionFourAndDiffers) {
  std::string a = random_uuid();
  ASSERT_EQ(a.size(), 36u);
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
  EXPECT_NE(a, random_uuid());
}

TEST(Utf8, AcceptsWellFormedAndRefusesMalformed) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xea\xb0\x80\xea\xb3\x84\xeb\xb6\x80", true},  // 가계부
      {"\xf0\x9f\x92\xb0", true},                      // 4-byte emoji
      {"\xc3", false},                                 // truncated
      {"\xc0\xaf", false},                             // overlong "/"
      {"\xed\xa0\x80", false},                         // surrogate
      {"\xf4\x90\x80\x80", false},                     // above U+10FFFF
      {"\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(http::valid_utf8(c.text), c.valid) << c.text;
}

TEST(PathSegments, SplitFirstThenDecodeEachSegment) {
  using Segments = std::vector<std::string>;
  EXPECT_EQ(http::path_segments("/api/v2/me"), (Segments{"api", "v2", "me"}));
  // An encoded "/" stays inside its segment: it neither joins nor splits routes.
  EXPECT_EQ(http::path_segments("/api%2Fv2/me"), (Segments{"api/v2", "me"}));
  EXPECT_EQ(http::path_segments("/b/a%2Fb/done"), (Segments{"b", "a/b", "done"}));
  EXPECT_EQ(http::path_segments("/a+b/%25/"), (Segments{"a+b", "%", ""}));
  EXPECT_EQ(http::path_segments("/"), (Segments{""}));
  EXPECT_FALSE(http::path_segments("/a/%2").has_value());
  EXPECT_FALSE(http::path_segments("/%zz/a").has_value());
}

TEST(Request, QueryParametersArePercentDecoded) {
  http::Request r;
  r.query = "grant_type=password&redirect_to=http%3A%2F%2Fa.b%2Fx%3Fy%3D1&empty&plus=a+b&bad=%zz";
  EXPECT_EQ(r.query_param("grant_type"), "password");
  EXPECT_EQ(r.query_param("redirect_to"), "http://a.b/x?y=1");
  EXPECT_EQ(r.query_param("empty"), "");
  EXPECT_EQ(r.query_param("plus"), "a b");
  EXPECT_FALSE(r.query_param("bad").has_value());
  EXPECT_FALSE(r.query_param("missing").has_value());
}

}  // namespace
}  // namespace bilvaro
