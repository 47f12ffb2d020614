// The commands of bilvaro-server, one file each: serving (the default), the one-shot
// commands chosen by their flag and the operator's subcommands (migrate, accounts, migrations).
// Each returns the process's exit code: 0 done, 1 failed (the reason logged).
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

// migrate --from SQLITE_DATA_DIR --to URL: copies the data folder's SQLite database into an
// empty PostgreSQL database (store/copy.h) and prints a summary. Opens no other database.
int migrate(const Command& m);

// accounts list [--json]: every account, as an aligned table or a JSON array.
int accounts_list(store::Database& db, bool as_json);

// accounts disable|enable ID|EMAIL: a disabled account cannot sign in or refresh, and its
// sessions end at once; enabling lets it sign in again. Repeating either changes nothing.
int accounts_set_disabled(store::Database& db, const std::string& id_or_email, bool disable,
                          const Clock& clock);

// accounts delete ID|EMAIL [--yes]: deletes the account as it can delete itself; without
// `yes` tells what would go and fails, changing nothing.
int accounts_delete(store::Database& db, const std::string& id_or_email, bool yes);

// migrations status: each migration, applied (when) or pending, without applying any.
int migrations_status(const Settings& s);

// accounts reset-link ID|EMAIL [--send]: issues a password-reset link and prints it with its
// expiry, or mails it to the account (refused without SMTP, before anything is issued).
int reset_link(const Settings& s, store::Database& db, const Command& command, const Clock& clock);

// Serves until stopped by a signal: binds the port(s), then starts authentication, the API, the
// site, the background jobs and the metrics server the settings ask for.
int serve(Settings& s, const Addresses& addresses, store::Database& db, const Clock& clock);

}  // namespace bilvaro::cli
