#include "http/message.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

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

TEST(ClientKey, GroupsIpv6By64AndKeepsIpv4) {
  EXPECT_EQ(http::client_key("203.0.113.5"), "203.0.113.5");
  EXPECT_EQ(http::client_key("::ffff:203.0.113.5"), "203.0.113.5");
  EXPECT_EQ(http::client_key("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
  EXPECT_EQ(http::client_key("2001:db8:1:2:bbbb:cccc:dddd:eeee"),
            http::client_key("2001:db8:1:2::9"));
  EXPECT_NE(http::client_key("2001:db8:1:3::1"), http::client_key("2001:db8:1:2::1"));
  EXPECT_EQ(http::client_key("not an address"), "not an address");
}

}  // namespace
}  // namespace bilvaro
