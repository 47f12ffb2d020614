// The HOST:PORT addresses the server listens on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace bilvaro::http {

struct ListenAddress {
  std::string host;  // an IP address, IPv6 without its brackets
  std::uint16_t port = 0;
};

// Reads HOST:PORT strictly: HOST an IPv4 address or an IPv6 address in brackets
// ("[::1]:8080"), PORT one to five digits with a value of 0 to 65535 (0: any free port).
// Anything else, such as "127.0.0.1:", ":8080", "host:-0", "host:80x80" or "host:99999", is
// an error that says what was expected.
Result<ListenAddress> parse_listen_address(std::string_view text);

// `text` as an IP address in the form peers' addresses are compared in ("::1" for
// "0:0::1"); nullopt when it is not one (a host name, a network, an address with a port).
std::optional<std::string> canonical_ip(std::string_view text);

}  // namespace bilvaro::http
