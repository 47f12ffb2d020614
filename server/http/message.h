// Requests and responses as the handlers see them: plain values with no socket or Beast
// types, so request handling compiles and tests without the networking headers.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace bilvaro::http {

struct Request {
  std::string method;  // upper case as received: "GET", "POST", ...
  std::string target;  // as received, with the query
  // The path as received, without the query and still percent-encoded: routes split it at
  // '/' first and decode each segment after (path_segments in util/url.h), so an encoded "/" stays
  // inside its segment and can neither join nor split routes.
  std::string path;
  std::string query;  // raw query text after '?', empty when none
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;
  std::string remote_address;

  // First header of that (lower-case) name, or nullopt.
  std::optional<std::string_view> header(std::string_view lower_name) const;
  // Value of a query parameter, percent-decoded ('+' as blank), or nullopt.
  std::optional<std::string> query_param(std::string_view name) const;
};

struct Encodings;  // http/encoding.h

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Instead of `body`: immutable bytes shared with others that hold them (a remembered
  // answer), written to the socket as they are, never copied.
  std::shared_ptr<const std::string> shared_body;
  // The answer's bytes already compressed (a remembered answer), for the coding chosen per
  // request (http::encode_answer); its plain bytes are those of `shared_body`.
  std::shared_ptr<const Encodings> encodings;

  std::string_view content() const { return shared_body ? *shared_body : body; }
  void set_header(std::string name, std::string value);
  std::optional<std::string_view> header(std::string_view name) const;  // case-insensitive

  static Response json(int status, std::string body);
  static Response json(int status, std::shared_ptr<const std::string> body);
  static Response text(int status, std::string body);
};

using Handler = std::function<Response(const Request&)>;

// The HTTP status a failure of that kind answers with.
int status_of(Fault fault);

// The key that stands for a client address in limits: IPv4 addresses as they are, IPv6
// addresses by their /64 network, since one subscriber usually holds a whole /64 and could
// otherwise step around a limit by changing addresses.
std::string client_key(const std::string& address);

}  // namespace bilvaro::http
