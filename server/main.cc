// bilvaro-server: the authentication service (/auth/v1), the household API (/api/v2) and,
// optionally, the web interface's static files, on one port. This file only reads the command
// line (cli/options.h) and runs the command it names (cli/commands.h): a one-shot command when
// its flag is given (--backup, then --write-briefings, then --import-rates), else serving.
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
  // Operator commands on accounts; the main options are accepted after their names too.
  auto* accounts = app.add_subcommand("accounts", "Operator commands on accounts");
  accounts->fallthrough()->require_subcommand(1);
  cli::ResetLinkArgs reset_args;
  auto* reset_link = cli::define_reset_link(*accounts, reset_args);
  CLI11_PARSE(app, argc, argv);

  log::set_format(s.log_format == "json" ? log::Format::kJson : log::Format::kText);
  auto addresses = cli::check_settings(s);
  if (!addresses) return cli::fail(addresses.error().message);
  if (!auth::init_password_hashing()) return cli::fail("libsodium failed to start");
  curl_global_init(CURL_GLOBAL_DEFAULT);

  if (!s.backup.empty()) return cli::backup(s);
  auto db = cli::open_store(s);
  if (!db) return cli::fail(db.error().message);
  auto clock = cli::clock_from(s.now);
  if (!clock) return cli::fail(clock.error().message);
  if (reset_link->parsed()) return cli::reset_link(s, **db, reset_args, *clock);
  if (!s.write_briefings.empty()) return cli::write_briefings(**db, s.write_briefings, *clock);
  if (!s.import_rates.empty()) return cli::import_rates(**db, s.import_rates);
  return cli::serve(s, *addresses, **db, *clock);
}
