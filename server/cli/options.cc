/*
 * Defines the server's command line with CLI11 and checks the parsed result. define_options binds
 * every option to a field of Settings, most of them with an environment variable that CLI11 reads
 * when the option is absent. It then calls define_commands, which adds the operator's subcommands;
 * these fill Settings::command, and their callbacks record the chosen one's name in command.name.
 * check_settings must run after parsing: it validates combinations that per-option checks cannot
 * express, rewrites trusted proxy addresses in canonical form in place and returns the parsed
 * listen addresses.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

namespace bilvaro::cli {

namespace {

// A subcommand: it takes the main program's settings before or after its name (so the
// environment of the packaged service serves it too) and answers --version.
CLI::App* subcommand(CLI::App& parent, const std::string& name, const std::string& description,
                     const std::string& version) {
  CLI::App* sub = parent.add_subcommand(name, description);
  // fallthrough passes options the subcommand does not know on to its parent, so --data or
  // --database given after `accounts list` still reach Settings.
  sub->fallthrough();
  // A subcommand answers --version itself, with the same text as the main program.
  sub->set_version_flag("--version", version, "Print the version and the build's commit and exit");
  return sub;
}

// The operator's commands; each records its name in `command` when given.
void define_commands(CLI::App& app, Command& command, const std::string& version) {
  // leaf makes a subcommand of a subcommand. Its callback runs only when it was parsed and names
  // it after both: `accounts` and `disable` give "accounts disable".
  auto leaf = [&](CLI::App& parent, const std::string& name, const std::string& description) {
    CLI::App* sub = subcommand(parent, name, description, version);
    sub->callback([&command, &parent, name] { command.name = parent.get_name() + " " + name; });
    return sub;
  };
  // The account is a required positional, so the command fails to parse without an id or e-mail
  // address.
  auto add_account = [&](CLI::App* sub) {
    sub->add_option("account", command.account, "The account's id or e-mail address")
        ->required()
        ->type_name("ID|EMAIL");
  };

  CLI::App* accounts = subcommand(app, "accounts", "Look at and manage accounts", version);
  // `accounts` alone is refused: one of its subcommands must follow.
  accounts->require_subcommand(1);
  // The pointer that leaf returns lets --json be chained onto `accounts list`; the flag sets
  // command.json.
  leaf(*accounts, "list",
       "List every account: id, e-mail, household, when it was created, its last sign-in and "
       "whether it is disabled")
      ->add_flag("--json", command.json, "Print a JSON array instead of a table");
  add_account(leaf(*accounts, "disable",
                   "Disable an account: it can no longer sign in or refresh, and its sessions "
                   "end at once; its data stays"));
  add_account(leaf(*accounts, "enable", "Let a disabled account sign in again"));
  // delete keeps its pointer so that --yes can be added besides the account.
  CLI::App* remove = leaf(*accounts, "delete",
                          "Delete an account as it can delete itself from the app: a household "
                          "it is alone in goes with it; a shared one keeps the other members");
  add_account(remove);
  remove->add_flag("--yes", command.yes,
                   "Really delete; without it, print what would be deleted and change nothing");

  // reset-link, like delete, keeps its pointer so that --send can be added after the required
  // account.
  CLI::App* reset_link =
      leaf(*accounts, "reset-link",
           "Issue a password-reset link for an account (good once, for 24 hours) and print it "
           "with its expiry; with --send, mail it to the account's address instead, in the "
           "account's language. The link leads to the site URL (--site-url, else --public-url). "
           "Setting the new password signs the account out on every device");
  add_account(reset_link);
  reset_link->add_flag(
      "--send", command.send,
      "Mail the link through the SMTP server of --smtp-url instead of printing it");

  CLI::App* migrate = subcommand(
      app, "migrate",
      "Copy the SQLite database of a data folder into an empty PostgreSQL database, in one "
      "transaction, and check the copy (rows of every table; per household the counts of "
      "entries, categories, fixed costs, notifications and briefings, and the sums of the "
      "amounts). Stop the server first. Run again after a failure; a run after a success "
      "changes nothing. The data folder is kept: serve with --database URL and --data FOLDER "
      "so the access-token key (jwt-es256.pem) stays the same",
      version);
  // migrate is a direct child of the program, not a leaf, because a leaf would prefix the
  // program's own name. Its name is set here as the single word.
  migrate->callback([&command] { command.name = "migrate"; });
  // --from and --to are both required, so a bare `migrate` fails to parse before the command runs.
  migrate->add_option("--from", command.from, "The SQLite data folder (holding bilvaro.db)")
      ->required()
      ->type_name("SQLITE_DATA_DIR");
  migrate->add_option("--to", command.to, "The PostgreSQL database to copy into (postgresql://…)")
      ->required()
      ->type_name("URL");

  CLI::App* migrations = subcommand(app, "migrations", "The database schema's migrations", version);
  // As with accounts, `migrations` needs its status subcommand.
  migrations->require_subcommand(1);
  leaf(*migrations, "status",
       "Show each schema migration, applied (and when) or pending, without applying any");
}

}  // namespace

void define_options(CLI::App& app, Settings& s, const std::string& version) {
  app.description(
      "bilvaro-server: the BilVaro authentication service (/auth/v1), household API (/api/v2)\n"
      "and web interface on one port. Every setting can also be set by the environment\n"
      "variable shown beside it (the commands that do one thing and exit have none); the\n"
      "command line wins. Prefer the environment for secrets: command lines are visible to\n"
      "other users.");
  app.set_version_flag("--version", version, "Print the version and the build's commit and exit");
  // always_capture_default makes the help show each field's value before parsing as its default,
  // so the defaults live in Settings.
  app.option_defaults()->always_capture_default();
  // When the option is not on the command line, CLI11 takes this environment variable instead;
  // when both are set, the command line wins.
  app.add_option("--listen", s.listen, "Address and port to listen on (HOST:PORT)")
      ->envname("BILVARO_LISTEN");
  app.add_option("--data", s.data,
                 "Data folder: the SQLite database (bilvaro.db) and the access-token signing "
                 "key (jwt-es256.pem, created on first start with mode 0600)")
      ->envname("BILVARO_DATA");
  app.add_option("--database", s.database,
                 "PostgreSQL URL (postgresql://user@host/db) to use instead of SQLite in the "
                 "data folder")
      ->envname("BILVARO_DATABASE_URL");
  app.add_option("--site", s.site,
                 "Folder of the web interface's static export (out/) to serve to browsers; "
                 "empty serves no site")
      ->envname("BILVARO_SITE");
  app.add_option("--site-url", s.site_url,
                 "Public address of the web site; confirmation mails lead there when no "
                 "allowed redirect address is given (default: the public URL)")
      ->envname("BILVARO_SITE_URL");
  app.add_option("--public-url", s.public_url,
                 "This server's public address, used in mail links and as the token issuer "
                 "base (default: http://LISTEN)")
      ->envname("BILVARO_PUBLIC_URL");
  // With delimiter(','), one value from the command line or the environment splits into several:
  // "a,b" gives two origins.
  app.add_option("--cors-origin", s.cors_origins,
                 "Origins allowed to call the server from a browser, and to receive "
                 "confirmation redirects (repeatable; default: the site URL's origin)")
      ->envname("BILVARO_CORS_ORIGINS")
      ->delimiter(',');
  app.add_option("--desktop-origin", s.desktop_origin,
                 "Origin of the desktop host's private scheme, always allowed by CORS")
      ->envname("BILVARO_DESKTOP_ORIGIN");
  app.add_option("--publishable-key", s.publishable_key,
                 "When set, /auth/v1 requests must carry this public client key as `apikey`")
      ->envname("BILVARO_PUBLISHABLE_KEY");
  app.add_option("--smtp-url", s.smtp_url,
                 "SMTP server for confirmation mails (smtp://host:587 with STARTTLS, or "
                 "smtps://host:465); when unset, sign-ups are confirmed at once")
      ->envname("BILVARO_SMTP_URL");
  app.add_option("--smtp-user", s.smtp_user, "SMTP user name")->envname("BILVARO_SMTP_USER");
  app.add_option("--smtp-password", s.smtp_password, "SMTP password (prefer the environment)")
      ->envname("BILVARO_SMTP_PASSWORD");
  app.add_option("--smtp-from", s.smtp_from, "Sender address of confirmation mails")
      ->envname("BILVARO_SMTP_FROM");
  app.add_option("--google-client-id", s.google_client_ids,
                 "Google OAuth client ids accepted as ID-token audience (repeatable); none "
                 "disables Google sign-in")
      ->envname("BILVARO_GOOGLE_CLIENT_IDS")
      ->delimiter(',');
  app.add_option("--google-jwks-url", s.google_jwks_url,
                 "Where Google's token-signing keys are fetched from")
      ->envname("BILVARO_GOOGLE_JWKS_URL");
  // The 32-byte minimum and the pairing with --external-auth are enforced in check_settings, not
  // here.
  app.add_option("--jwt-secret", s.jwt_secret,
                 "Sign and verify access tokens with HS256 and this shared secret (at least "
                 "32 bytes) instead of ES256 with the key in the data folder (prefer the "
                 "environment)")
      ->envname("BILVARO_JWT_SECRET");
  app.add_flag("--external-auth", s.external_auth,
               "Accounts and sessions belong to an external authentication service that signs "
               "HS256 tokens with --jwt-secret and the --jwt-issuer given: /auth/v1 is off, "
               "tokens of role `authenticated` for --jwt-audience count until they expire, "
               "accounts are created on first use")
      ->envname("BILVARO_EXTERNAL_AUTH");
  app.add_option("--jwt-issuer", s.jwt_issuer,
                 "The `iss` of access tokens (default: PUBLIC_URL/auth/v1)")
      ->envname("BILVARO_JWT_ISSUER");
  app.add_option("--jwt-audience", s.jwt_audience,
                 "The `aud` access tokens carry; a token for another audience is refused. Set it "
                 "to the external service's audience with --external-auth")
      ->envname("BILVARO_JWT_AUDIENCE");
  // The proxy addresses are only collected here; check_settings rewrites each one in canonical
  // form.
  app.add_option("--trusted-proxy", s.trusted_proxies,
                 "Address of a reverse proxy whose X-Forwarded-For names the client for rate "
                 "limits and the access log (repeatable; default: none, the peer is the client)")
      ->envname("BILVARO_TRUSTED_PROXIES")
      ->delimiter(',');
  // Range bounds are inclusive: from 1024 bytes up to 64 MiB, which is 67108864 bytes.
  app.add_option("--body-limit", s.body_limit, "Largest request body accepted, in bytes")
      ->envname("BILVARO_BODY_LIMIT")
      ->check(CLI::Range(1024, 64 * 1024 * 1024));
  // The range starts at 1, so an address may always hold at least one connection.
  app.add_option("--connections-per-address", s.connections_per_address,
                 "Open connections one client address (an IPv6 /64) may hold; trusted proxies "
                 "are not limited")
      ->envname("BILVARO_CONNECTIONS_PER_ADDRESS")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--site-connect-source", s.site_connect_sources,
                 "Origin the site's pages may call besides this server, such as an API or a "
                 "metrics collector built into the export elsewhere (repeatable)")
      ->envname("BILVARO_SITE_CONNECT_SOURCES")
      ->delimiter(',');
  // Range keeps the timeout between one second and an hour.
  app.add_option("--timeout", s.timeout,
                 "Seconds a client may take to send a request (also how long an idle "
                 "keep-alive connection stays open) or to take an answer")
      ->envname("BILVARO_TIMEOUT")
      ->check(CLI::Range(1, 3600));
  app.add_option("--threads", s.threads, "I/O threads (0: one per core)")
      ->envname("BILVARO_THREADS")
      ->check(CLI::Range(0, 256));
  app.add_option("--workers", s.workers,
                 "Threads that run handlers (0: eight per core, at least 64)")
      ->envname("BILVARO_WORKERS")
      ->check(CLI::Range(0, 1024));
  app.add_option("--db-pool", s.db_pool, "Database connections (0: 4 on SQLite, 8 on PostgreSQL)")
      ->envname("BILVARO_DB_POOL")
      ->check(CLI::Range(0, 256));
  app.add_flag("--no-access-log", s.no_access_log, "Do not write the access log to stdout")
      ->envname("BILVARO_NO_ACCESS_LOG");
  // IsMember refuses any value other than text or json at parse time, so later code sees one of
  // the two.
  app.add_option("--log-format", s.log_format,
                 "Log lines as plain text, or as one JSON object per line (time, level, message; "
                 "for requests also method, route, path, status, bytes, duration_ms, remote)")
      ->envname("BILVARO_LOG_FORMAT")
      ->check(CLI::IsMember({"text", "json"}));
  // Empty turns the metrics server off; check_settings parses the address only when it is set.
  app.add_option("--metrics-listen", s.metrics_listen,
                 "Serve metrics in the Prometheus text format at /metrics on this address "
                 "(HOST:PORT), apart from the main port; off when empty. Keep it private")
      ->envname("BILVARO_METRICS_LISTEN");
  // The rate options write into s.limits. Each range starts at 1, so no limit can be set to zero.
  app.add_option("--rate-signin", s.limits.signin_per_address,
                 "Sign-ins (password, Google, code exchange) per client address per 5 minutes")
      ->envname("BILVARO_RATE_SIGNIN")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--rate-signup", s.limits.signup_per_address,
                 "Sign-ups per client address per hour")
      ->envname("BILVARO_RATE_SIGNUP")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--rate-email", s.limits.per_email,
                 "Sign-in and sign-up attempts per e-mail address per 5 minutes")
      ->envname("BILVARO_RATE_EMAIL")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--rate-refresh", s.limits.refresh_per_address,
                 "Token refreshes per client address per 5 minutes")
      ->envname("BILVARO_RATE_REFRESH")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--rate-verify", s.limits.verify_per_address,
                 "Mail-link verifications per client address per 5 minutes; password resets "
                 "are limited to as many, counted apart")
      ->envname("BILVARO_RATE_VERIFY")
      ->check(CLI::Range(1, 1000000000));
  // One-shot options such as this have no envname, so a service environment cannot trigger them on
  // every start.
  app.add_option("--import-rates", s.import_rates,
                 "Replace the exchange-rate table with FILE (CSV lines date,currency,"
                 "units_per_usd for KRW, JPY and SGD) and exit");
  // The two job intervals share the same range of 1 to 3600 seconds.
  app.add_option("--auto-record-interval", s.auto_record_interval,
                 "Seconds between runs of the job that records automatic fixed costs")
      ->envname("BILVARO_AUTO_RECORD_INTERVAL")
      ->check(CLI::Range(1, 3600));
  app.add_option("--notices-interval", s.notices_interval,
                 "Seconds between runs of the job that writes the day's notices (fixed costs "
                 "going out, unsorted expenses waiting) and the weekly and monthly briefings")
      ->envname("BILVARO_NOTICES_INTERVAL")
      ->check(CLI::Range(1, 3600));
  // type_name only changes the placeholder shown in the help.
  app.add_option("--write-briefings", s.write_briefings,
                 "Write now the briefings of the latest week (Saturday to Friday) and month that "
                 "have ended, for the household with this id or for every household with `all`, "
                 "and exit; briefings already written stay as they are")
      ->type_name("HOUSEHOLD|all");
  app.add_option("--backup", s.backup,
                 "Copy the SQLite database of the data folder into the new file FILE and exit; "
                 "safe while a server keeps serving that folder. Restore: stop the server, remove "
                 "bilvaro.db-wal and bilvaro.db-shm, put FILE in the data folder as bilvaro.db, "
                 "start it. PostgreSQL: use pg_dump")
      ->type_name("FILE");
  // For tests of date-driven behaviour only: the clock starts at this UTC time and runs on.
  app.add_option("--now", s.now, "")->group("");
  // Subcommands are added last, and through fallthrough they share every option defined above.
  define_commands(app, s.command, version);
}

Result<Addresses> check_settings(Settings& s) {
  // Every refusal is returned as an internal error carrying its message, and the first failing
  // check wins.
  auto refuse = [](std::string message) { return Error::internal(std::move(message)); };
  Addresses addresses;
  auto listen = http::parse_listen_address(s.listen);
  // The failing option's name prefixes the parser's own message.
  if (!listen) return refuse("--listen: " + listen.error().message);
  addresses.listen = *listen;
  // addresses.metrics keeps its default-constructed value when --metrics-listen is empty.
  if (!s.metrics_listen.empty()) {
    auto parsed = http::parse_listen_address(s.metrics_listen);
    if (!parsed) return refuse("--metrics-listen: " + parsed.error().message);
    addresses.metrics = *parsed;
  }
  // Peers are compared with these as text: each must be an address, in the peers' spelling.
  for (auto& proxy : s.trusted_proxies) {
    // A proxy given in any spelling of an IP address is rewritten to the canonical spelling, so it
    // compares equal with peer addresses as text. Anything that is not an IP address, such as a
    // host name, is refused.
    auto ip = http::canonical_ip(proxy);
    if (!ip) return refuse("--trusted-proxy: \"" + proxy + "\" is not an IP address");
    // This writes back into s, which is why check_settings takes Settings by non-const reference.
    proxy = *ip;
  }
  // An empty --database means SQLite in the data folder; any other value must use one of the same
  // two schemes that migrate accepts.
  if (!s.database.empty() && s.database.rfind("postgresql://", 0) != 0 &&
      s.database.rfind("postgres://", 0) != 0) {
    return refuse("--database must be a postgresql:// URL");
  }
  // The setting is refused when either the secret or the issuer is empty, since both are needed to
  // check external tokens.
  if (s.external_auth && (s.jwt_secret.empty() || s.jwt_issuer.empty())) {
    return refuse("--external-auth needs --jwt-secret and the external service's --jwt-issuer");
  }
  // An empty audience is refused even without --external-auth.
  if (s.jwt_audience.empty()) return refuse("--jwt-audience must not be empty");
  // Only a secret that is set is measured: empty means ES256 with the data folder's key, 31 bytes
  // is refused and 32 passes.
  if (!s.jwt_secret.empty() && s.jwt_secret.size() < 32) {
    return refuse("--jwt-secret must be at least 32 bytes");
  }
  // The sender is checked only for containing '@', and only when mail is turned on.
  if (!s.smtp_url.empty() && s.smtp_from.find('@') == std::string::npos) {
    return refuse("--smtp-from must be an e-mail address when --smtp-url is set");
  }
  // This is reached only when every check has passed. The listen address is always set, the
  // metrics address only when one was asked for.
  return addresses;
}

}  // namespace bilvaro::cli
