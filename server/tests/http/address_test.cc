/*
 * Tests the listen-address parser and canonical_ip, which rewrites a trusted peer address in the
 * same form peer addresses take. parse_listen_address accepts only a literal IPv4 address or a
 * bracketed IPv6 address, then a colon and a port. The port is at most five ASCII digits and no
 * greater than 65535. Each refusal below must carry a message that mentions HOST:PORT.
 */
#include "http/address.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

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
  // Refused: empty or signed ports, ports past 65535, six digits even when leading zeros keep the
  // value small, trailing text or spaces, hostnames, unbracketed IPv6, bracketed IPv4, and hex or
  // full-width digits.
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
    // The guard keeps error() from being read when a bad text was accepted.
    if (!a) {
      EXPECT_NE(a.error().message.find("HOST:PORT"), std::string::npos) << bad;
    }
  }
}

TEST(ListenAddress, TrustedPeersAreAddressesSpelledAsPeersAre) {
  EXPECT_EQ(http::canonical_ip("127.0.0.1"), "127.0.0.1");
  // IPv6 comes back compressed and in lower case; hostnames, CIDR ranges, ports, brackets and
  // incomplete addresses are refused.
  EXPECT_EQ(http::canonical_ip("0:0::0001"), "::1");
  EXPECT_EQ(http::canonical_ip("2001:DB8::A"), "2001:db8::a");
  for (std::string_view bad : {"localhost", "10.0.0.0/8", "127.0.0.1:80", "[::1]", "", "1.2.3"})
    EXPECT_FALSE(http::canonical_ip(bad)) << bad;
}

}  // namespace
}  // namespace bilvaro
