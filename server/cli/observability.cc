/*
 * Builds the serving server's per-request access hook and registers the metrics collectors for the
 * parts outside the HTTP server. access_log returns a closure that takes each finished request. It
 * counts the request in the metrics under its route label and, when asked, writes a log line: the
 * text form is built here, while the JSON form comes from the fields. add_collectors adds three
 * closures that append metric text to the metrics page at each render, reading the pool, the list
 * cache and the job stats as they are at that moment.
 */
#include "cli/observability.h"

#include <cstdio>
#include <string>

#include "routes/route_table.h"
#include "util/iso_time.h"
#include "util/log.h"

namespace bilvaro::cli {

namespace {

std::string iso_now() { return utc_iso_seconds(std::chrono::system_clock::now()); }

}  // namespace

std::function<void(const http::AccessLogEntry&)> access_log(http::Metrics* metrics,
                                                            bool log_requests) {
  // A null function tells the server there is nothing to call per request.
  if (!log_requests && !metrics) return nullptr;
  // The log format is read once, when the hook is made, not on each request.
  bool json = log::format() == log::Format::kJson;
  return [metrics, json, log_requests](const http::AccessLogEntry& e) {
    std::size_t route = routes::label_of(e.path);
    if (metrics) metrics->count(route, e.method, e.status, e.duration);
    if (!log_requests) return;
    // The duration's count divided by 1000 gives the milliseconds logged: a count of 2500 logs
    // 2.5.
    double ms = static_cast<double>(e.duration.count()) / 1000.0;
    std::string text;
    // Only the text format gets a preformatted line: time, remote address, quoted method and path,
    // status, bytes and milliseconds. For JSON the text stays empty and the fields carry
    // everything.
    if (!json) {
      char line[96];
      std::snprintf(line, sizeof line, "\" %d %zu %.1fms", e.status, e.bytes, ms);
      text = iso_now() + " " + e.remote_address + " \"" + e.method + " " + e.path + line;
    }
    // The path comes without its query, which may carry codes or tokens.
    log::write(log::Level::kInfo, "request",
               {{"method", e.method},
                {"route", routes::labels()[route]},
                {"path", e.path},
                {"status", std::int64_t{e.status}},
                {"bytes", static_cast<std::int64_t>(e.bytes)},
                {"duration_ms", ms},
                {"remote", e.remote_address}},
               text);
  };
}

void add_collectors(http::Metrics& metrics, store::Database& db, api::Api& api,
                    std::vector<const jobs::LeasedJob*> jobs) {
  // The collectors capture db and api by reference, which is why the header requires them to
  // outlive every render.
  metrics.add_collector([&db](std::string& out) {
    auto pool = db.pool_stats();
    http::metric_head(out, "bilvaro_db_pool_connections", "gauge",
                      "Database connections in the pool, by state.");
    http::metric_line(out, "bilvaro_db_pool_connections", "state=\"in_use\"",
                      static_cast<double>(pool.in_use));
    // Idle connections are derived as the pool size minus those in use.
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
  // The job list is moved into the closure. Each metric family is written whole, its head and then
  // one line per job, before the next family starts.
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

}  // namespace bilvaro::cli
