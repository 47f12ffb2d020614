/*
 * Looks up headers on requests and answers, builds JSON and text answers, keys clients by address
 * for limits, and maps faults to HTTP statuses. Request lookups compare names exactly, since the
 * names were lower-cased when read, while answer lookups ignore case.
 */
#include "http/message.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "util/url.h"

namespace bilvaro::http {

namespace {
bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Exact comparison: a caller passing a mixed-case name never matches; only the first field of that
// name is seen.
std::optional<std::string_view> Request::header(std::string_view lower_name) const {
  for (const auto& [name, value] : headers) {
    if (name == lower_name) return std::string_view(value);
  }
  return std::nullopt;
}

std::optional<std::string> Request::query_param(std::string_view name) const {
  return bilvaro::query_param(query, name);
}

// An existing field keeps its place and its spelling and only takes the new value; otherwise the
// field is appended.
void Response::set_header(std::string name, std::string value) {
  for (auto& [n, v] : headers) {
    if (iequal(n, name)) {
      v = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string_view> Response::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (iequal(n, name)) return std::string_view(v);
  }
  return std::nullopt;
}

Response Response::json(int status, std::string body) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.set_header("Content-Type", "application/json; charset=utf-8");
  return r;
}

// `body` stays empty; content() reads `shared_body` instead.
Response Response::json(int status, std::shared_ptr<const std::string> body) {
  Response r;
  r.status = status;
  r.shared_body = std::move(body);
  r.set_header("Content-Type", "application/json; charset=utf-8");
  return r;
}

Response Response::text(int status, std::string body) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.set_header("Content-Type", "text/plain; charset=utf-8");
  return r;
}

std::string client_key(const std::string& address) {
  unsigned char bytes[16];
  // IPv4 text and anything else that is not IPv6 is returned unchanged.
  if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) return address;
  static constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(bytes, kMappedPrefix, sizeof kMappedPrefix) == 0) {
    char v4[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, bytes + 12, v4, sizeof v4);
    return v4;
  }
  // Keeps the first 64 bits: "2001:db8:0:0:1:2:3:4" gives "2001:db8::/64".
  std::memset(bytes + 8, 0, 8);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, bytes, text, sizeof text);
  return std::string(text) + "/64";
}

int status_of(Fault fault) {
  switch (fault) {
    case Fault::invalid:
      return 400;
    case Fault::unauthenticated:
      return 401;
    case Fault::forbidden:
      return 403;
    case Fault::not_found:
      return 404;
    case Fault::method_not_allowed:
      return 405;
    case Fault::conflict:
      return 409;
    case Fault::too_large:
      return 413;
    case Fault::unsupported_type:
      return 415;
    case Fault::unprocessable:
      return 422;
    case Fault::rate_limited:
      return 429;
    case Fault::headers_too_large:
      return 431;
    case Fault::internal:
      return 500;
    case Fault::upstream:
      return 502;
  }
  // Reached only for a value outside the listed enumerators.
  return 500;
}

}  // namespace bilvaro::http
