/*
 * Tests Request::query_param decoding and client_key, which keys a peer by its IPv4 address or,
 * for IPv6, by its /64 prefix.
 */
#include "http/message.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Request, QueryParametersArePercentDecoded) {
  http::Request r;
  // A name without '=' reads as empty, '+' as a space, and a bad escape as no value, the same as a
  // missing name.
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
  // An IPv4-mapped IPv6 address keys as its plain IPv4 form.
  EXPECT_EQ(http::client_key("::ffff:203.0.113.5"), "203.0.113.5");
  EXPECT_EQ(http::client_key("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
  EXPECT_EQ(http::client_key("2001:db8:1:2:bbbb:cccc:dddd:eeee"),
            http::client_key("2001:db8:1:2::9"));
  EXPECT_NE(http::client_key("2001:db8:1:3::1"), http::client_key("2001:db8:1:2::1"));
  EXPECT_EQ(http::client_key("not an address"), "not an address");
}

}  // namespace
}  // namespace bilvaro
