/*
 * Parses a listen address strictly into an IP host and a numeric port, and turns IP text into the
 * one form peers' addresses are compared in; both lean on Boost.Asio's address parser.
 */
#include "http/address.h"

#include <boost/asio/ip/address.hpp>

namespace bilvaro::http {

Result<ListenAddress> parse_listen_address(std::string_view text) {
  auto refuse = [&](std::string why) -> Error {
    return Error::bad_request("bad_address",
                              "\"" + std::string(text) + "\" is not HOST:PORT (" + why +
                                  "); for example 127.0.0.1:8080, 0.0.0.0:8080 or [::1]:8080");
  };
  // The last colon splits, so the colons inside a bracketed IPv6 host stay in the host.
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return refuse("no port");
  std::string_view host = text.substr(0, colon);
  std::string_view port = text.substr(colon + 1);
  // Digits only and at most five of them, so std::stoul below cannot throw or overflow; "-0",
  // "80x80" and an empty port stop here.
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string_view::npos) {
    return refuse("the port must be digits only, 0 to 65535");
  }
  unsigned long value = std::stoul(std::string(port));
  if (value > 65535) return refuse("the port must be 0 to 65535");
  // "[]" is too short to count as bracketed and fails to parse below.
  bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(std::string(host), ec);
  // An IPv6 address needs its brackets, or its last group would read as the port.
  if (host.empty() || ec || address.is_v6() != bracketed) {
    return refuse("the host must be an IPv4 address or an IPv6 address in brackets");
  }
  return ListenAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

std::optional<std::string> canonical_ip(std::string_view text) {
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(std::string(text), ec);
  if (ec) return std::nullopt;
  // Boost writes the shortest form, so "0:0::1" becomes "::1".
  return address.to_string();
}

}  // namespace bilvaro::http
