// What a serving server tells its operators besides its answers: the access log line of each
// request and the gauges of the parts outside the HTTP server on the metrics page.
#pragma once

#include <functional>
#include <vector>

#include "api/api.h"
#include "http/metrics.h"
#include "http/server.h"
#include "jobs/leased_job.h"
#include "store/database.h"

namespace bilvaro::cli {

// The server's access hook: counts each request in `metrics` (when not null) and, with
// `log_requests`, logs it in the log's format (text or JSON); null when it would do neither.
// The route is the route pattern the request matched, the path comes without its query.
std::function<void(const http::AccessLogEntry&)> access_log(http::Metrics* metrics,
                                                            bool log_requests);

// The gauges of the parts outside the HTTP server: the database pool, the list cache and the
// background jobs. All of them must outlive `metrics`' last render.
void add_collectors(http::Metrics& metrics, store::Database& db, api::Api& api,
                    std::vector<const jobs::LeasedJob*> jobs);

}  // namespace bilvaro::cli
