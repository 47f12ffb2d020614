// The command line of bilvaro-server: what can be set, how (flag and environment variable) and
// the checks every command makes before it starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "auth/service/service.h"
#include "auth/tokens.h"
#include "http/address.h"
#include "util/result.h"

namespace CLI {
class App;
}

namespace bilvaro::cli {

// The operator's subcommand named on the command line, if any, and its own arguments.
struct Command {
  std::string name;     // "accounts list", "migrate", ...; empty: none (serve)
  std::string account;  // the ID|EMAIL the accounts commands act on
  bool json = false;    // accounts list --json
  bool yes = false;     // accounts delete --yes
  bool send = false;    // accounts reset-link --send
  std::string from;     // migrate --from: the SQLite data folder
  std::string to;       // migrate --to: the PostgreSQL URL
};

// Every setting, with its default. The one-shot commands (backup, rate import, briefings) are
// chosen by their own setting being non-empty.
struct Settings {
  std::string listen = "127.0.0.1:8080";
  std::string data = "var";
  std::string database;
  std::string site;
  std::string site_url;
  std::string public_url;
  std::vector<std::string> cors_origins;
  std::string desktop_origin = "bilvaro-app://localhost";
  std::string publishable_key;
  std::string smtp_url;
  std::string smtp_user;
  std::string smtp_password;
  std::string smtp_from;
  std::vector<std::string> google_client_ids;
  std::string google_jwks_url = "https://www.googleapis.com/oauth2/v3/certs";
  std::string jwt_secret;
  std::string jwt_issuer;
  std::string jwt_audience{auth::TokenIssuer::kDefaultAudience};
  bool external_auth = false;
  std::vector<std::string> trusted_proxies;
  std::size_t body_limit = 64 * 1024;
  std::size_t connections_per_address = 64;
  std::vector<std::string> site_connect_sources;
  int timeout = 30;
  int threads = 0;
  int workers = 0;
  int db_pool = 0;
  bool no_access_log = false;
  auth::RateLimitSettings limits;
  std::string import_rates;
  std::string now;
  int auto_record_interval = 60;
  int notices_interval = 300;
  std::string write_briefings;
  std::string backup;
  std::string metrics_listen;
  std::string log_format = "text";
  Command command;
};

// Declares every flag of bilvaro-server on `app`, bound to `s`, with its environment variable,
// its default and its allowed range, and the subcommands; `--version` prints `version` and
// exits 0, also after a subcommand's name.
void define_options(CLI::App& app, Settings& s, const std::string& version);

// The listen addresses, read strictly.
struct Addresses {
  http::ListenAddress listen;
  std::optional<http::ListenAddress> metrics;  // none: no metrics server
};

// Refuses settings no command can run with, with a message that names the flag, and writes
// the trusted proxies in the form peers' addresses are compared in.
Result<Addresses> check_settings(Settings& s);

}  // namespace bilvaro::cli
