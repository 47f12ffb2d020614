// bilvaro-server: the authentication service (/auth/v1), the household API (/api/v2) and,
// optionally, the web interface's static files, on one port.
#include <curl/curl.h>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <boost/url/parse.hpp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "api/api.h"
#include "auth/google.h"
#include "auth/jwt.h"
#include "auth/mailer.h"
#include "auth/password.h"
#include "auth/service.h"
#include "auth/tokens.h"
#include "fx/rates.h"
#include "http/address.h"
#include "http/metrics.h"
#include "http/server.h"
#include "http/site.h"
#include "jobs/auto_record.h"
#include "jobs/notifier.h"
#include "routes.h"
#include "store/backup.h"
#include "store/database.h"
#include "util/log.h"

namespace fs = std::filesystem;
using namespace bilvaro;

namespace {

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
};

int fail(const std::string& message) {
  log::error(message);
  return 1;
}

// Loads the ES256 key from the data folder, creating it (mode 0600) on first start.
Result<auth::Jwk> load_or_create_key(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
      ::chmod(file.c_str(), 0600);  // a key readable by others must not stay so
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return auth::Jwk::from_private_pem(text.str());
  }
  auto key = auth::Jwk::generate_es256();
  if (!key) return key.error();
  std::string pem = key->private_pem();
  std::string tmp = file.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Error::internal("cannot create " + tmp);
  bool ok =
      ::write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // Renaming makes the key appear whole or not at all, also after a crash.
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    return Error::internal("cannot write " + file.string());
  }
  return key;
}

std::string origin_of(const std::string& url) {
  auto parsed = boost::urls::parse_uri(url);
  if (!parsed) return {};
  return std::string(parsed->scheme()) + "://" + std::string(parsed->encoded_host_and_port());
}

// The gauges of the parts outside the HTTP server: the database pool, the list cache and the
// background jobs.
void add_collectors(http::Metrics& metrics, store::Database& db, api::Api& api,
                    std::vector<const jobs::LeasedJob*> jobs) {
  metrics.add_collector([&db](std::string& out) {
    auto pool = db.pool_stats();
    http::metric_head(out, "bilvaro_db_pool_connections", "gauge",
                      "Database connections in the pool, by state.");
    http::metric_line(out, "bilvaro_db_pool_connections", "state=\"in_use\"",
                      static_cast<double>(pool.in_use));
    http::metric_line(out, "bilvaro_db_pool_connections", "state=\"idle\"",
                      static_cast<double>(pool.size - pool.in_use));
    http::metric_head(out, "bilvaro_db_pool_waiting", "gauge",
                      "Callers waiting for a database connection now.");
    http::metric_line(out, "bilvaro_db_pool_waiting", "", static_cast<double>(pool.waiting));
    http::metric_head(out, "bilvaro_db_pool_waits_total", "counter",
                      "Times a caller had to wait for a database connection.");
    http::metric_line(out, "bilvaro_db_pool_waits_total", "", static_cast<double>(pool.waits));
  });
  metrics.add_collector([&api](std::string& out) {
    http::metric_head(out, "bilvaro_list_cache_keys", "gauge", "Entry lists remembered.");
    http::metric_line(out, "bilvaro_list_cache_keys", "",
                      static_cast<double>(api.list_cache_keys()));
    http::metric_head(out, "bilvaro_list_cache_bytes", "gauge",
                      "Bytes the remembered entry lists hold, keys and bookkeeping included.");
    http::metric_line(out, "bilvaro_list_cache_bytes", "",
                      static_cast<double>(api.list_cache_bytes()));
  });
  metrics.add_collector([jobs = std::move(jobs)](std::string& out) {
    http::metric_head(out, "bilvaro_job_runs_total", "counter",
                      "Runs of a background job by this server (holding its lease).");
    for (const auto* job : jobs) {
      http::metric_line(out, "bilvaro_job_runs_total", "job=\"" + job->name() + "\"",
                        static_cast<double>(job->stats().runs));
    }
    http::metric_head(out, "bilvaro_job_failures_total", "counter",
                      "Runs of a background job that failed.");
    for (const auto* job : jobs) {
      http::metric_line(out, "bilvaro_job_failures_total", "job=\"" + job->name() + "\"",
                        static_cast<double>(job->stats().failures));
    }
    http::metric_head(out, "bilvaro_job_last_success_timestamp_seconds", "gauge",
                      "Unix time of the job's last successful run on this server (0: none yet).");
    for (const auto* job : jobs) {
      http::metric_line(out, "bilvaro_job_last_success_timestamp_seconds",
                        "job=\"" + job->name() + "\"",
                        static_cast<double>(job->stats().last_success));
    }
  });
}

std::string iso_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return out;
}

// glibc gives each of the many handler threads its own malloc arena, up to eight
// per core, and keeps their free space: under steady load the process then grows
// for half an hour with most of it unused. One arena per core (at least two)
// keeps memory flat at no cost the soak benchmark could measure. An explicit
// MALLOC_ARENA_MAX in the environment is left to win.
void BoundMallocArenas() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_ARENA_MAX") != nullptr) return;
  const unsigned cores = std::thread::hardware_concurrency();
  ::mallopt(M_ARENA_MAX, static_cast<int>(cores > 2 ? cores : 2));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  ::umask(077);  // the database, its journal and the key are for this user only
  BoundMallocArenas();
  Settings s;
  CLI::App app{
      "bilvaro-server: the BilVaro authentication service (/auth/v1), household API (/api/v2)\n"
      "and web interface on one port. Every setting can also be set by the environment\n"
      "variable shown beside it (the commands that do one thing and exit have none); the\n"
      "command line wins. Prefer the environment for secrets: command lines are visible to\n"
      "other users."};
  app.option_defaults()->always_capture_default();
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
  app.add_option("--trusted-proxy", s.trusted_proxies,
                 "Address of a reverse proxy whose X-Forwarded-For names the client for rate "
                 "limits and the access log (repeatable; default: none, the peer is the client)")
      ->envname("BILVARO_TRUSTED_PROXIES")
      ->delimiter(',');
  app.add_option("--body-limit", s.body_limit, "Largest request body accepted, in bytes")
      ->envname("BILVARO_BODY_LIMIT")
      ->check(CLI::Range(1024, 64 * 1024 * 1024));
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
  app.add_option("--log-format", s.log_format,
                 "Log lines as plain text, or as one JSON object per line (time, level, message; "
                 "for requests also method, route, path, status, bytes, duration_ms, remote)")
      ->envname("BILVARO_LOG_FORMAT")
      ->check(CLI::IsMember({"text", "json"}));
  app.add_option("--metrics-listen", s.metrics_listen,
                 "Serve metrics in the Prometheus text format at /metrics on this address "
                 "(HOST:PORT), apart from the main port; off when empty. Keep it private")
      ->envname("BILVARO_METRICS_LISTEN");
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
                 "Mail-link verifications per client address per 5 minutes")
      ->envname("BILVARO_RATE_VERIFY")
      ->check(CLI::Range(1, 1000000000));
  app.add_option("--import-rates", s.import_rates,
                 "Replace the exchange-rate table with FILE (CSV lines date,currency,"
                 "units_per_usd for KRW, JPY and SGD) and exit");
  app.add_option("--auto-record-interval", s.auto_record_interval,
                 "Seconds between runs of the job that records automatic fixed costs")
      ->envname("BILVARO_AUTO_RECORD_INTERVAL")
      ->check(CLI::Range(1, 3600));
  app.add_option("--notices-interval", s.notices_interval,
                 "Seconds between runs of the job that writes the day's notices (fixed costs "
                 "going out, unsorted expenses waiting) and the weekly and monthly briefings")
      ->envname("BILVARO_NOTICES_INTERVAL")
      ->check(CLI::Range(1, 3600));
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
  CLI11_PARSE(app, argc, argv);

  log::set_format(s.log_format == "json" ? log::Format::kJson : log::Format::kText);
  auto listen = http::parse_listen_address(s.listen);
  if (!listen) return fail("--listen: " + listen.error().message);
  std::string host = listen->host;
  std::uint16_t port = listen->port;
  std::optional<http::ListenAddress> metrics_address;
  if (!s.metrics_listen.empty()) {
    auto parsed = http::parse_listen_address(s.metrics_listen);
    if (!parsed) return fail("--metrics-listen: " + parsed.error().message);
    metrics_address = *parsed;
  }
  // Peers are compared with these as text: each must be an address, in the peers' spelling.
  for (auto& proxy : s.trusted_proxies) {
    auto ip = http::canonical_ip(proxy);
    if (!ip) return fail("--trusted-proxy: \"" + proxy + "\" is not an IP address");
    proxy = *ip;
  }
  if (!s.database.empty() && s.database.rfind("postgresql://", 0) != 0 &&
      s.database.rfind("postgres://", 0) != 0) {
    return fail("--database must be a postgresql:// URL");
  }
  if (s.external_auth && (s.jwt_secret.empty() || s.jwt_issuer.empty())) {
    return fail("--external-auth needs --jwt-secret and the external service's --jwt-issuer");
  }
  if (s.jwt_audience.empty()) return fail("--jwt-audience must not be empty");
  if (!s.jwt_secret.empty() && s.jwt_secret.size() < 32) {
    return fail("--jwt-secret must be at least 32 bytes");
  }
  if (!s.smtp_url.empty() && s.smtp_from.find('@') == std::string::npos) {
    return fail("--smtp-from must be an e-mail address when --smtp-url is set");
  }

  http::ServerOptions options;
  options.address = host;
  options.port = port;
  options.io_threads = s.threads;
  options.worker_threads = s.workers;
  options.body_limit = s.body_limit;
  options.read_timeout = std::chrono::seconds(s.timeout);
  options.write_timeout = std::chrono::seconds(s.timeout);
  options.trusted_proxies = s.trusted_proxies;
  options.connections_per_address = s.connections_per_address;
  options.error_response = error_for_path;
  options.error_log = [](std::string_view message) { log::error(message); };
  // Counted only when someone scrapes them.
  std::unique_ptr<http::Metrics> metrics;
  if (metrics_address) metrics = std::make_unique<http::Metrics>(route_patterns());
  if (!s.no_access_log || metrics) {
    bool json = log::format() == log::Format::kJson;
    options.access_log = [metrics = metrics.get(), json,
                          log_requests = !s.no_access_log](const http::AccessLogEntry& e) {
      std::size_t route = route_of(e.path);
      if (metrics) metrics->count(route, e.method, e.status, e.duration);
      if (!log_requests) return;
      double ms = static_cast<double>(e.duration.count()) / 1000.0;
      std::string text;
      if (!json) {
        char line[96];
        std::snprintf(line, sizeof line, "\" %d %zu %.1fms", e.status, e.bytes, ms);
        text = iso_now() + " " + e.remote_address + " \"" + e.method + " " + e.path + line;
      }
      // The path comes without its query, which may carry codes or tokens.
      log::write(log::Level::kInfo, "request",
                 {{"method", e.method},
                  {"route", route_patterns()[route]},
                  {"path", e.path},
                  {"status", std::int64_t{e.status}},
                  {"bytes", static_cast<std::int64_t>(e.bytes)},
                  {"duration_ms", ms},
                  {"remote", e.remote_address}},
                 text);
    };
  }
  if (!auth::init_password_hashing()) return fail("libsodium failed to start");
  curl_global_init(CURL_GLOBAL_DEFAULT);

  if (!s.backup.empty()) {
    if (!s.database.empty()) {
      return fail(
          "--backup copies the SQLite database; on PostgreSQL back up with pg_dump "
          "(pg_dump -Fc -f FILE URL, restored with pg_restore) and keep the data folder's "
          "jwt-es256.pem or the --jwt-secret with it");
    }
    std::string source = (fs::path(s.data) / "bilvaro.db").string();
    if (auto st = store::backup_sqlite(source, s.backup); !st) return fail(st.error().message);
    std::printf("backed up %s to %s\n", source.c_str(), s.backup.c_str());
    return 0;
  }
  std::error_code ec;
  fs::create_directories(s.data, ec);
  if (ec) return fail("cannot create the data folder " + s.data + ": " + ec.message());
  ::chmod(s.data.c_str(), 0700);

  bool postgres = !s.database.empty();
  std::string location = postgres ? s.database : (fs::path(s.data) / "bilvaro.db").string();
  int pool = s.db_pool > 0 ? s.db_pool : (postgres ? 8 : 4);
  auto db = store::open_database(location, pool);
  if (!db) return fail(db.error().message);
  api::Api::Clock clock = std::chrono::system_clock::now;
  if (!s.now.empty()) {
    std::tm tm{};
    if (!strptime(s.now.c_str(), "%Y-%m-%dT%H:%M:%S", &tm))
      return fail("--now must be YYYY-MM-DDTHH:MM:SSZ");
    auto offset =
        std::chrono::system_clock::from_time_t(timegm(&tm)) - std::chrono::system_clock::now();
    clock = [offset] { return std::chrono::system_clock::now() + offset; };
  }
  if (!s.write_briefings.empty()) {
    auto n = jobs::write_briefings_now(**db, s.write_briefings, clock());
    if (!n) return fail(n.error().message);
    std::printf("wrote %d briefings\n", *n);
    return 0;
  }
  if (!s.import_rates.empty()) {
    std::ifstream in(s.import_rates);
    if (!in) return fail("cannot read " + s.import_rates);
    std::stringstream text;
    text << in.rdbuf();
    auto rows = fx::parse_rates_csv(text.str());
    if (!rows) return fail(s.import_rates + ": " + rows.error().message);
    if (auto st = fx::replace_rates(**db, *rows); !st) return fail(st.error().message);
    std::printf("imported %zu exchange rates\n", rows->size());
    return 0;
  }
  // Bound only now: a one-shot command such as the rate import needs no port.
  // Requests wait in the listen queue until run(); by then `router` is set.
  Router* router = nullptr;
  options.quick_handler = [&router](const http::Request& r) { return router->quick(r); };
  http::Server server(options, [&router](const http::Request& r) { return router->handle(r); });
  auto bound = server.listen();
  if (!bound) return fail(bound.error().message);
  if (s.public_url.empty())
    s.public_url =
        "http://" + s.listen.substr(0, s.listen.rfind(':')) + ":" + std::to_string(*bound);
  while (!s.public_url.empty() && s.public_url.back() == '/') s.public_url.pop_back();
  if (s.site_url.empty()) s.site_url = s.public_url;
  while (!s.site_url.empty() && s.site_url.back() == '/') s.site_url.pop_back();
  if (s.jwt_issuer.empty()) s.jwt_issuer = s.public_url + "/auth/v1";
  if (s.cors_origins.empty()) s.cors_origins.push_back(origin_of(s.site_url));
  if (!s.desktop_origin.empty()) s.cors_origins.push_back(s.desktop_origin);
  if (auto st = fx::seed_default_rates(**db); !st) return fail(st.error().message);

  std::unique_ptr<auth::TokenIssuer> tokens;
  if (s.jwt_secret.empty()) {
    auto key = load_or_create_key(fs::path(s.data) / "jwt-es256.pem");
    if (!key) return fail(key.error().message);
    tokens = std::make_unique<auth::TokenIssuer>(std::move(*key), s.jwt_issuer, s.jwt_audience);
  } else {
    tokens = std::make_unique<auth::TokenIssuer>(s.jwt_secret, s.jwt_issuer, s.jwt_audience);
  }
  auth::GoogleVerifier google(s.google_jwks_url, s.google_client_ids);
  auth::Mailer mailer({s.smtp_url, s.smtp_user, s.smtp_password, s.smtp_from});
  auth::AuthSettings auth_settings{s.public_url, s.site_url, s.cors_origins, s.publishable_key,
                                   s.limits};
  auth::AuthService auth_service(auth_settings, **db, *tokens, google, mailer);
  api::Verifier verifier(*tokens, **db,
                         s.external_auth ? api::Sessions::kExternal : api::Sessions::kOwn);
  api::Api api(**db, verifier, clock);
  for (const auto& source : s.site_connect_sources) {
    if (source.empty() || source.find_first_of(" ;,'\"") != std::string::npos) {
      return fail("--site-connect-source must be an origin such as https://api.example.com");
    }
  }
  http::Site site(s.site, s.site_connect_sources);
  if (!s.site.empty() && !site.enabled())
    log::error("no site folder at " + s.site + "; serving no site");
  Router routes(**db, s.external_auth ? nullptr : &auth_service, api, site, s.cors_origins);
  router = &routes;

  jobs::AutoRecorder recorder(**db, clock, std::chrono::seconds(s.auto_record_interval));
  jobs::Notifier notifier(**db, clock, std::chrono::seconds(s.notices_interval));
  std::unique_ptr<http::Server> metrics_server;
  std::uint16_t metrics_port = 0;
  if (metrics) {
    add_collectors(*metrics, **db, api, {&recorder, &notifier});
    http::ServerOptions mo;
    mo.address = metrics_address->host;
    mo.port = metrics_address->port;
    mo.io_threads = 1;
    mo.worker_threads = 1;
    mo.handle_signals = false;  // stopped with the main server
    mo.error_log = options.error_log;
    metrics_server =
        std::make_unique<http::Server>(mo, [m = metrics.get()](const http::Request& r) {
          if (r.path != "/metrics") return http::Response::text(404, "Not found: try /metrics\n");
          auto page = http::Response::text(200, m->render());
          page.set_header("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
          return page;
        });
    auto bound_metrics = metrics_server->listen();
    if (!bound_metrics) return fail("metrics: " + bound_metrics.error().message);
    metrics_port = *bound_metrics;
  }

  char started[256];
  std::snprintf(
      started, sizeof started, "bilvaro-server listening on http://%s:%u (%s, %s tokens%s)",
      host.find(':') != std::string::npos ? ("[" + host + "]").c_str() : host.c_str(), *bound,
      postgres ? "PostgreSQL" : "SQLite", s.jwt_secret.empty() ? "ES256" : "HS256",
      site.enabled() ? ", serving the site" : "");
  log::info(started);
  std::thread metrics_thread;
  if (metrics_server) {
    log::info("metrics on http://" + s.metrics_listen.substr(0, s.metrics_listen.rfind(':')) + ":" +
              std::to_string(metrics_port) + "/metrics");
    metrics_thread = std::thread([&] { metrics_server->run(); });
  }
  recorder.start();
  notifier.start();
  server.run();
  notifier.stop();
  recorder.stop();
  if (metrics_server) {
    metrics_server->stop();
    metrics_thread.join();
  }
  log::info("bilvaro-server stopped");
  curl_global_cleanup();
  return 0;
}
