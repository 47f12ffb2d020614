// bilvaro-server: the authentication service (/auth/v1), the household API (/api/v2) and,
// optionally, the web interface's static files, on one port. This file only reads the command
// line (cli/options.h) and runs the command it names (cli/commands.h): an operator's subcommand
// (migrate, accounts, migrations), a one-shot command when its flag is given (--backup, then
// --write-briefings, then --import-rates), else serving.
#include <curl/curl.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include "auth/password.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/startup.h"
#include "cli/version.h"
#include "util/log.h"

using namespace bilvaro;

int main(int argc, char** argv) {
  ::umask(077);  // the database, its journal and the key are for this user only
  cli::bound_malloc_arenas();
  cli::Settings s;
  CLI::App app;
  cli::define_options(app, s, cli::version_text());
  CLI11_PARSE(app, argc, argv);

  log::set_format(s.log_format == "json" ? log::Format::kJson : log::Format::kText);
  auto addresses = cli::check_settings(s);
  if (!addresses) return cli::fail(addresses.error().message);
  if (!auth::init_password_hashing()) return cli::fail("libsodium failed to start");
  curl_global_init(CURL_GLOBAL_DEFAULT);

  const cli::Command& command = s.command;
  if (command.name == "migrate") return cli::migrate(command);
  if (!s.backup.empty()) return cli::backup(s);
  if (command.name == "migrations status") return cli::migrations_status(s);
  auto db = cli::open_store(s);
  if (!db) return cli::fail(db.error().message);
  auto clock = cli::clock_from(s.now);
  if (!clock) return cli::fail(clock.error().message);
  if (command.name == "accounts list") return cli::accounts_list(**db, command.json);
  if (command.name == "accounts disable" || command.name == "accounts enable") {
    return cli::accounts_set_disabled(**db, command.account, command.name == "accounts disable",
                                      *clock);
  }
  if (command.name == "accounts delete") {
    return cli::accounts_delete(**db, command.account, command.yes);
  }
  if (command.name == "accounts reset-link") return cli::reset_link(s, **db, command, *clock);
  if (!s.write_briefings.empty()) return cli::write_briefings(**db, s.write_briefings, *clock);
  if (!s.import_rates.empty()) return cli::import_rates(**db, s.import_rates);
  return cli::serve(s, *addresses, **db, *clock);
}
