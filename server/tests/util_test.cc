/*
 * Gathers the utility tests: base64url, hex and base64 encoding, UTC time formatting and parsing,
 * listen-address and peer-IP parsing, JSON log escaping and UTF-8 repair, UUID generation, path
 * splitting and query decoding through http::Request. Each test uses only its own locals, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "http/address.h"
#include "http/message.h"
#include "util/crypto.h"
#include "util/iso_time.h"
#include "util/log.h"
#include "util/text.h"
#include "util/url.h"

namespace bilvaro {
namespace {

TEST(Base64Url, RoundTripsEveryLengthAndRefusesForeignCharacters) {
  std::string bytes;
  // Lengths 0 to 39 hit every remainder modulo 3, so each unpadded tail length is round tripped.
  for (int n = 0; n < 40; ++n) {
    auto decoded = base64url_decode(base64url_encode(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes);
    // The first byte is 250, so bytes above 0x7f are included from the start.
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
  // Three characters carry 18 bits, of which 16 make two bytes and the last 2 must be zero.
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

TEST(IsoTime, WritesEachFormatFromOneInstant) {
  using std::chrono::milliseconds;
  // The 999 microseconds past .123 must not round the milliseconds up.
  const auto instant = from_unix_micros(1'775'377'800'123'999);  // 2026-04-05 08:30:00.123999
  EXPECT_EQ(utc_iso_seconds(instant), "2026-04-05T08:30:00Z");
  EXPECT_EQ(utc_iso_millis(instant), "2026-04-05T08:30:00.123Z");  // cut, never rounded up
  EXPECT_EQ(mail_date(instant), "Sun, 05 Apr 2026 08:30:00 +0000");
  EXPECT_EQ(utc_iso_seconds(from_unix_seconds(0)), "1970-01-01T00:00:00Z");
  // A leap day and the last millisecond of a second are written without carrying into March.
  EXPECT_EQ(utc_iso_millis(from_unix_seconds(1'835'481'599) + milliseconds(999)),
            "2028-02-29T23:59:59.999Z");
  EXPECT_EQ(mail_date(from_unix_seconds(1'835'481'599)), "Tue, 29 Feb 2028 23:59:59 +0000");
}

TEST(IsoTime, ReadsUtcSecondsAndNothingElse) {
  const std::chrono::sys_seconds expected{std::chrono::seconds{1'775'377'800}};
  EXPECT_EQ(parse_utc_iso_seconds("2026-04-05T08:30:00Z"), expected);
  // A missing Z still reads as UTC.
  EXPECT_EQ(parse_utc_iso_seconds("2026-04-05T08:30:00"), expected);
  for (std::string_view bad : {"", "Z", "2026-04-05", "2026-04-05T08:30", "2026-04-05 08:30:00Z",
                               "2026-04-05T08:30:00+09:00", "2026-04-05T08:30:00ZZ",
                               "2026-02-30T00:00:00Z", "2026-13-01T00:00:00Z", "now"}) {
    // The result is tested in boolean context, so any failure value passes.
    EXPECT_FALSE(parse_utc_iso_seconds(bad)) << bad;
  }
}

TEST(ListenAddress, OnlyAnIpAddressAndAPortOfDigitsUpTo65535) {
  struct Good {
    std::string_view text;
    std::string_view host;
    std::uint16_t port;
  };
  // Each accepted text gives the host without brackets and the port as a number.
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
  // Refused: empty, signed, hex or fullwidth ports, trailing text or spaces, ports over 65535 or
  // longer than five digits, a missing host or port, host names, an unbracketed IPv6, a bracketed
  // IPv4, an unclosed bracket and empty input.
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
    // error() is read only once parsing has failed, so a wrongly accepted input fails the EXPECT
    // above without reaching error().
    if (!a) {
      // Every refusal names the expected HOST:PORT form.
      EXPECT_NE(a.error().message.find("HOST:PORT"), std::string::npos) << bad;
    }
  }
}

TEST(ListenAddress, TrustedPeersAreAddressesSpelledAsPeersAre) {
  EXPECT_EQ(http::canonical_ip("127.0.0.1"), "127.0.0.1");
  // IPv6 is written in its compressed lowercase form, so 0:0::0001 becomes ::1.
  EXPECT_EQ(http::canonical_ip("0:0::0001"), "::1");
  EXPECT_EQ(http::canonical_ip("2001:DB8::A"), "2001:db8::a");
  // Host names, CIDR ranges, ports, brackets, empty text and an incomplete IPv4 all fail.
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
    // The repaired text must itself pass validation, and json_string must apply the same repair
    // inside its quotes.
    EXPECT_TRUE(valid_utf8(replace_invalid_utf8(c.in))) << c.in;
    EXPECT_EQ(log::json_string(c.in), "\"" + c.out + "\"") << c.in;
  }
}

TEST(RandomUuid, IsVersionFourAndDiffers) {
  std::string a = random_uuid();
  ASSERT_EQ(a.size(), 36u);
  // Index 14 is the version digit.
  EXPECT_EQ(a[14], '4');
  // Index 19 is the variant digit, one of 8, 9, a or b.
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
  // Two calls in a row must differ.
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
  // Each malformed case fails as a whole, even where only one sequence is bad.
  for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.text), c.valid) << c.text;
}

TEST(PathSegments, SplitFirstThenDecodeEachSegment) {
  using Segments = std::vector<std::string>;
  EXPECT_EQ(path_segments("/api/v2/me"), (Segments{"api", "v2", "me"}));
  // An encoded "/" stays inside its segment: it neither joins nor splits routes.
  EXPECT_EQ(path_segments("/api%2Fv2/me"), (Segments{"api/v2", "me"}));
  EXPECT_EQ(path_segments("/b/a%2Fb/done"), (Segments{"b", "a/b", "done"}));
  // "+" stays literal in paths, %25 decodes to "%", and a trailing slash leaves an empty last
  // segment.
  EXPECT_EQ(path_segments("/a+b/%25/"), (Segments{"a+b", "%", ""}));
  EXPECT_EQ(path_segments("/"), (Segments{""}));
  // A cut-short or non-hex escape makes the whole result empty, not just that segment.
  EXPECT_FALSE(path_segments("/a/%2").has_value());
  EXPECT_FALSE(path_segments("/%zz/a").has_value());
  // What the HTTP parser lets through and RFC 3986 leaves out is read as it came; dot
  // segments and empty ones stay, so the site can refuse them.
  struct Case {
    std::string path;
    Segments segments;
  };
  for (const auto& c : std::vector<Case>{
           {"", {""}},
           {"//", {"", ""}},
           {"/./a", {".", "a"}},
           {"/.//a/", {".", "", "a", ""}},
           {"/%2e%2E/etc", {"..", "etc"}},
           {"/a\xff/{b}\"q\"", {"a\xff", "{b}\"q\""}},
           {"/%ED%A0%80?/x", {"\xED\xA0\x80?", "x"}},
           {"/a:b/%3F", {"a:b", "?"}},
       }) {
    EXPECT_EQ(path_segments(c.path), c.segments) << c.path;
  }
}

TEST(Request, QueryParametersArePercentDecoded) {
  http::Request r;
  // One query covers an encoded URL, a name without "=", a "+" and a malformed escape.
  r.query = "grant_type=password&redirect_to=http%3A%2F%2Fa.b%2Fx%3Fy%3D1&empty&plus=a+b&bad=%zz";
  EXPECT_EQ(r.query_param("grant_type"), "password");
  EXPECT_EQ(r.query_param("redirect_to"), "http://a.b/x?y=1");
  // A name with no "=" yields an empty string, not a missing value.
  EXPECT_EQ(r.query_param("empty"), "");
  // In a query "+" decodes to a space, unlike in a path.
  EXPECT_EQ(r.query_param("plus"), "a b");
  // A value with a malformed escape yields no value at all.
  EXPECT_FALSE(r.query_param("bad").has_value());
  EXPECT_FALSE(r.query_param("missing").has_value());
  struct Case {
    std::string query;
    std::string_view name;
    std::optional<std::string> value;
  };
  for (const auto& c : std::vector<Case>{
           {"month=2026-01&month=2026-02", "month", "2026-01"},  // the first one counts
           {"q=%ED%95%9C+%EA%B8%80", "q", "한 글"},
           {"q=a%2Bb%26c%3Dd", "q", "a+b&c=d"},
           {"q=\xff&x=\"{}\"", "q", "\xff"},  // raw bytes as they came
           {"q=\xff&x=\"{}\"", "x", "\"{}\""},
           {"%zz=1&q=2", "q", "2"},  // a name with a malformed escape is passed over
           {"q=%2&q=3", "q", std::nullopt},
           {"q%3D1=2", "q=1", "2"},
           {"&&q&", "q", ""},
           {"a=1", "", std::nullopt},
           {"", "q", std::nullopt},
       }) {
    EXPECT_EQ(query_param(c.query, c.name), c.value) << c.query << " " << c.name;
  }
  // "~" is left as is, while space, "/" and each UTF-8 byte are written as uppercase hex escapes.
  EXPECT_EQ(percent_encode("a b/가~"), "a%20b%2F%EA%B0%80~");
}

}  // namespace
}  // namespace bilvaro
