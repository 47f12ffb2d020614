// Errors as values: every module boundary returns Result<T> (or Status) instead of throwing.
// An Error carries what kind of failure it is in the domain's terms, a machine-readable code
// and a human message. Only the layers that answer requests (the data API, the authentication
// service, the HTTP server) turn a fault into an HTTP status (http::status_of), each in one
// place per API family.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace bilvaro {

// The kinds of failure the server's modules report.
enum class Fault {
  invalid,             // what was sent cannot be accepted as it is
  unauthenticated,     // no valid credentials, or the account behind them is gone
  forbidden,           // valid credentials that may not do this
  not_found,           // no such thing (for this caller)
  method_not_allowed,  // the resource exists but does not take this method
  conflict,            // the request contradicts the current state
  too_large,           // the request body is over the limit
  unsupported_type,    // the body is not in a format this resource reads
  unprocessable,       // well-formed, but refused by a rule (a weak password, a taken address)
  rate_limited,        // too many attempts; try again later
  headers_too_large,   // the request's headers are over the limit
  internal,            // this server failed; the details are for the log only
  upstream,            // a service this one relies on failed
};

// Whether the fault is the server's own rather than the caller's.
inline bool server_side(Fault fault) {
  return fault == Fault::internal || fault == Fault::upstream;
}

struct Error {
  Fault fault = Fault::internal;
  std::string code;     // machine-readable, e.g. "invalid_credentials"
  std::string message;  // for people; never carries secrets

  static Error bad_request(std::string code, std::string message) {
    return {Fault::invalid, std::move(code), std::move(message)};
  }
  static Error unauthorized(std::string code, std::string message) {
    return {Fault::unauthenticated, std::move(code), std::move(message)};
  }
  static Error internal(std::string message) {
    return {Fault::internal, "unexpected_failure", std::move(message)};
  }
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}  // NOLINT
  static Status ok_status() { return {}; }
  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace bilvaro
