/*
 * Counts answered requests into fixed per-route arrays of atomics and renders them, followed by
 * the collectors' lines, in the Prometheus text format. count() maps the method and status to
 * slots and the latency to a bucket; render() walks the same arrays and skips series that are
 * still zero. The route list, and so the size of `routes_`, is fixed at construction.
 */
#include "http/metrics.h"

#include <cmath>
#include <cstdio>

namespace bilvaro::http {

namespace {

std::size_t method_slot(std::string_view method) {
  // Stops before the last entry, "other", which every unlisted method falls into.
  for (std::size_t i = 0; i + 1 < Metrics::kMethods.size(); ++i) {
    if (Metrics::kMethods[i] == method) return i;
  }
  return Metrics::kMethods.size() - 1;
}

std::size_t status_slot(int status) {
  for (std::size_t i = 0; i < Metrics::kStatuses.size(); ++i) {
    if (Metrics::kStatuses[i] == status) return i;
  }
  // One past kStatuses is the "other" slot, which kStatusSlots makes room for.
  return Metrics::kStatuses.size();
}

std::string number(double value) {
  // The format spells infinity "+Inf"; it is needed for the le label of the last bucket.
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char text[48];
  // %.17g writes enough digits for the double to read back unchanged.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

void metric_line(std::string& out, std::string_view name, std::string_view labels, double value) {
  out += name;
  if (!labels.empty()) {
    out += '{';
    out += labels;
    out += '}';
  }
  out += ' ';
  out += number(value);
  out += '\n';
}

void metric_head(std::string& out, std::string_view name, std::string_view type,
                 std::string_view help) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

Metrics::Metrics(std::vector<std::string> routes)
    : names_(std::move(routes)), routes_(std::make_unique<Route[]>(names_.size())) {}

void Metrics::count(std::size_t route, std::string_view method, int status,
                    std::chrono::microseconds duration) {
  // Without routes there is no slot to count in, so the request is dropped.
  if (names_.empty()) return;
  Route& r = routes_[std::min(route, names_.size() - 1)];
  r.requests[method_slot(method) * kStatusSlots + status_slot(status)].fetch_add(
      1, std::memory_order_relaxed);
  double seconds = static_cast<double>(duration.count()) / 1e6;
  std::size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  r.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
  // A negative duration adds nothing to the sum.
  r.micros.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, duration.count())),
                     std::memory_order_relaxed);
}

void Metrics::add_collector(Collector collector) {
  std::lock_guard lock(collectors_mutex_);
  collectors_.push_back(std::move(collector));
}

std::string Metrics::render() const {
  std::string out;
  metric_head(out, "bilvaro_http_requests_total", "counter",
              "Requests answered, by route pattern, method and status.");
  for (std::size_t i = 0; i < names_.size(); ++i) {
    for (std::size_t m = 0; m < kMethods.size(); ++m) {
      for (std::size_t s = 0; s < kStatusSlots; ++s) {
        // Each load is relaxed and separate, so a page read during counting need not be one
        // consistent snapshot.
        auto n = routes_[i].requests[m * kStatusSlots + s].load(std::memory_order_relaxed);
        if (n == 0) continue;
        std::string status = s < kStatuses.size() ? std::to_string(kStatuses[s]) : "other";
        metric_line(out, "bilvaro_http_requests_total",
                    "route=\"" + names_[i] + "\",method=\"" + std::string(kMethods[m]) +
                        "\",status=\"" + status + "\"",
                    static_cast<double>(n));
      }
    }
  }
  metric_head(out, "bilvaro_http_request_duration_seconds", "histogram",
              "Time from a request read to its answer written, by route pattern.");
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const Route& r = routes_[i];
    std::uint64_t total = 0;
    std::array<std::uint64_t, kBucketSlots> counts{};
    for (std::size_t b = 0; b < kBucketSlots; ++b) {
      counts[b] = r.buckets[b].load(std::memory_order_relaxed);
      total += counts[b];
    }
    // A route with no timed requests writes no histogram lines.
    if (total == 0) continue;
    std::string route = "route=\"" + names_[i] + "\"";
    std::uint64_t cumulative = 0;
    // Bucket values are cumulative, and _count reuses the final total (the +Inf bucket), so the
    // two always agree even though _sum is loaded separately.
    for (std::size_t b = 0; b < kBucketSlots; ++b) {
      cumulative += counts[b];
      double le = b < kBuckets.size() ? kBuckets[b] : INFINITY;
      metric_line(out, "bilvaro_http_request_duration_seconds_bucket",
                  route + ",le=\"" + number(le) + "\"", static_cast<double>(cumulative));
    }
    metric_line(out, "bilvaro_http_request_duration_seconds_sum", route,
                static_cast<double>(r.micros.load(std::memory_order_relaxed)) / 1e6);
    metric_line(out, "bilvaro_http_request_duration_seconds_count", route,
                static_cast<double>(cumulative));
  }
  // Collectors run in the order they were added, after the built-in metrics, while holding the
  // mutex.
  std::lock_guard lock(collectors_mutex_);
  for (const auto& collect : collectors_) collect(out);
  return out;
}

}  // namespace bilvaro::http
