// The commands of bilvaro-server, one file each: serving (the default) and the one-shot
// commands chosen by their flag. Each returns the process's exit code: 0 done, 1 failed (the
// reason logged).
#pragma once

#include <string>

namespace CLI {
class App;
}

#include "cli/options.h"
#include "cli/startup.h"
#include "store/database.h"

namespace bilvaro::cli {

// --backup FILE: copies the data folder's SQLite database into the new file FILE, safely while
// a server serves it. Refused on PostgreSQL (pg_dump is the tool there). Opens no database.
int backup(const Settings& s);

// --import-rates FILE: replaces the exchange-rate table with the CSV in FILE.
int import_rates(store::Database& db, const std::string& file);

// --write-briefings HOUSEHOLD|all: writes now the briefings of the latest ended week and month.
int write_briefings(store::Database& db, const std::string& household, const Clock& clock);

// accounts reset-link ID|EMAIL [--send]: issues a password-reset link and prints it with its
// expiry, or mails it to the account (refused without SMTP, before anything is issued).
struct ResetLinkArgs {
  std::string account;  // id or e-mail address
  bool send = false;
};
// Declares the command under `accounts`, bound to `args`; the caller runs it when it was given.
CLI::App* define_reset_link(CLI::App& accounts, ResetLinkArgs& args);
int reset_link(const Settings& s, store::Database& db, const ResetLinkArgs& args,
               const Clock& clock);

// Serves until stopped by a signal: binds the port(s), then starts authentication, the API, the
// site, the background jobs and the metrics server the settings ask for.
int serve(Settings& s, const Addresses& addresses, store::Database& db, const Clock& clock);

}  // namespace bilvaro::cli
