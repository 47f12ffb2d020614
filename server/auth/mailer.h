// Outgoing mail over SMTP with libcurl. TLS is required for every server except one on
// the loopback interface (a local relay or a test sink).
#pragma once

#include <string>

#include "util/result.h"

namespace bilvaro::auth {

struct SmtpSettings {
  std::string url;  // smtp://host:port or smtps://host:port; empty disables mail
  std::string user;
  std::string password;
  std::string from;  // the sender address
};

class Mailer {
 public:
  explicit Mailer(SmtpSettings settings) : settings_(std::move(settings)) {}
  bool enabled() const { return !settings_.url.empty(); }
  Status send(const std::string& to, const std::string& subject, const std::string& text) const;

 private:
  SmtpSettings settings_;
};

}  // namespace bilvaro::auth
