// Errors as values: every module boundary returns Result<T> (or Status) instead of throwing.
// An Error carries the HTTP status it maps to, a machine-readable code and a human message;
// exactly one place per API family (auth, api, site) turns it into a response.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace bilvaro {

struct Error {
  int status = 500;     // HTTP status this error answers with
  std::string code;     // machine-readable, e.g. "invalid_credentials"
  std::string message;  // for people; never carries secrets

  static Error bad_request(std::string code, std::string message) {
    return {400, std::move(code), std::move(message)};
  }
  static Error unauthorized(std::string code, std::string message) {
    return {401, std::move(code), std::move(message)};
  }
  static Error internal(std::string message) {
    return {500, "unexpected_failure", std::move(message)};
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
