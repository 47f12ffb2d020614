// The serving command (declared in commands.h): the order in which serving starts matters,
// see the comments below.
#include <curl/curl.h>

#include <boost/url/parse.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "api/api.h"
#include "auth/google.h"
#include "auth/mailer.h"
#include "auth/service/service.h"
#include "auth/tokens.h"
#include "cli/commands.h"
#include "cli/observability.h"
#include "cli/signing_key.h"
#include "fx/rates.h"
#include "http/metrics.h"
#include "http/server.h"
#include "http/site.h"
#include "jobs/auto_record.h"
#include "jobs/notifier.h"
#include "routes/router.h"
#include "util/log.h"

namespace fs = std::filesystem;

namespace bilvaro::cli {

namespace {

std::string origin_of(const std::string& url) {
  auto parsed = boost::urls::parse_uri(url);
  if (!parsed) return {};
  return std::string(parsed->scheme()) + "://" + std::string(parsed->encoded_host_and_port());
}

}  // namespace

// Blocks until the main server stops. Along the way it fills in the unset URLs and origins in `s`
// from the bound port, so later readers of `s` see the derived values.
int serve(Settings& s, const Addresses& addresses, store::Database& db, const Clock& clock) {
  const std::string& host = addresses.listen.host;
  const auto& metrics_address = addresses.metrics;
  bool postgres = !s.database.empty();
  http::ServerOptions options;
  options.address = host;
  options.port = addresses.listen.port;
  options.io_threads = s.threads;
  options.worker_threads = s.workers;
  options.body_limit = s.body_limit;
  options.read_timeout = std::chrono::seconds(s.timeout);
  options.write_timeout = std::chrono::seconds(s.timeout);
  options.trusted_proxies = s.trusted_proxies;
  options.connections_per_address = s.connections_per_address;
  options.error_response = routes::error_for_path;
  options.error_log = [](std::string_view message) { log::error(message); };
  // Counted only when someone scrapes them.
  std::unique_ptr<http::Metrics> metrics;
  // With no metrics address nothing is allocated, and access_log receives a null pointer.
  if (metrics_address) metrics = std::make_unique<http::Metrics>(routes::labels());
  options.access_log = access_log(metrics.get(), !s.no_access_log);

  // Bound only here: the one-shot commands need no port.
  // Requests wait in the listen queue until run(); by then `router` is set.
  routes::Router* router = nullptr;
  // Both handlers capture the local pointer itself, not its value, so setting `router` further
  // down is what they see once run() starts.
  options.quick_handler = [&router](const http::Request& r) { return router->quick(r); };
  http::Server server(options, [&router](const http::Request& r) { return router->handle(r); });
  // On success this holds the port actually bound, and the URL defaults below are built from it.
  auto bound = server.listen();
  if (!bound) return fail(bound.error().message);
  if (s.public_url.empty())
    s.public_url =
        "http://" + s.listen.substr(0, s.listen.rfind(':')) + ":" + std::to_string(*bound);
  while (!s.public_url.empty() && s.public_url.back() == '/') s.public_url.pop_back();
  // The site URL, issuer and CORS origins are derived only after the public URL is trimmed, so
  // none of them inherits a trailing slash.
  if (s.site_url.empty()) s.site_url = s.public_url;
  while (!s.site_url.empty() && s.site_url.back() == '/') s.site_url.pop_back();
  if (s.jwt_issuer.empty()) s.jwt_issuer = s.public_url + "/auth/v1";
  // The desktop origin on the next line is appended even when CORS origins were given explicitly.
  if (s.cors_origins.empty()) s.cors_origins.push_back(origin_of(s.site_url));
  if (!s.desktop_origin.empty()) s.cors_origins.push_back(s.desktop_origin);
  // Default rates are seeded before anything can be served; a failure exits with 1.
  if (auto st = fx::seed_default_rates(db); !st) return fail(st.error().message);

  std::unique_ptr<auth::TokenIssuer> tokens;
  // Without --jwt-secret the tokens are ES256, signed with the key file in the data folder; with
  // it they are HS256. The startup line reports the same choice.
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
  auth::AuthService auth_service(auth_settings, db, *tokens, google, mailer);
  // With external auth, sessions are checked as external ones and the router below is given no
  // auth service.
  api::Verifier verifier(*tokens, db,
                         s.external_auth ? api::Sessions::kExternal : api::Sessions::kOwn);
  api::Api api(db, verifier, clock);
  for (const auto& source : s.site_connect_sources) {
    // A source that is empty or contains a space, semicolon, comma or quote stops serving before
    // the site is built.
    if (source.empty() || source.find_first_of(" ;,'\"") != std::string::npos) {
      return fail("--site-connect-source must be an origin such as https://api.example.com");
    }
  }
  http::Site site(s.site, s.site_connect_sources);
  // A missing site folder is only logged; the API is still served.
  if (!s.site.empty() && !site.enabled())
    log::error("no site folder at " + s.site + "; serving no site");
  routes::Router dispatcher(db, s.external_auth ? nullptr : &auth_service, api, site,
                            s.cors_origins);
  // Only from this assignment on may the handlers dereference `router`.
  router = &dispatcher;

  jobs::AutoRecorder recorder(db, clock, std::chrono::seconds(s.auto_record_interval));
  jobs::Notifier notifier(db, clock, std::chrono::seconds(s.notices_interval));
  std::unique_ptr<http::Server> metrics_server;
  std::uint16_t metrics_port = 0;
  // Creates a second server with one I/O thread and one worker thread. It answers only /metrics,
  // in the Prometheus text format 0.0.4, and gives 404 for any other path.
  if (metrics) {
    add_collectors(*metrics, db, api, {&recorder, &notifier});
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

  // An IPv6 host is bracketed, so "::1" prints as "[::1]". Text beyond 255 characters is cut off.
  char started[256];
  std::snprintf(
      started, sizeof started, "bilvaro-server listening on http://%s:%u (%s, %s tokens%s)",
      host.find(':') != std::string::npos ? ("[" + host + "]").c_str() : host.c_str(), *bound,
      postgres ? "PostgreSQL" : "SQLite", s.jwt_secret.empty() ? "ES256" : "HS256",
      site.enabled() ? ", serving the site" : "");
  log::info(started);
  std::thread metrics_thread;
  if (metrics_server) {
    // The host comes from --metrics-listen and the port from the bound metrics server.
    log::info("metrics on http://" + s.metrics_listen.substr(0, s.metrics_listen.rfind(':')) + ":" +
              std::to_string(metrics_port) + "/metrics");
    // Runs on its own thread because server.run() below blocks this one.
    metrics_thread = std::thread([&] { metrics_server->run(); });
  }
  // The jobs start before serving and stop after it, in reverse order. The metrics thread is
  // joined before the locals it captures by reference are destroyed.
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
  // Called once, as the last step before returning.
  curl_global_cleanup();
  return 0;
}

}  // namespace bilvaro::cli
