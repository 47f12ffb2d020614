// Errors as values across module lines: a Status is ok or carries the text that
// the page or the person sees.
#pragma once

#include <string>
#include <utility>

namespace bilvaro {

class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace bilvaro
