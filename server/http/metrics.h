// Counters of the server's work, written out in the Prometheus text format (version 0.0.4)
// for a scraper on a listen address of their own.
//
// Requests are counted by route pattern (a fixed list given at construction, never the raw
// path, so the label set stays bounded whatever clients send), method and status, with a
// latency histogram per route. Counting one is a few relaxed atomic additions: no lock, no
// allocation on the request path. Other parts add their gauges through collectors, called
// only when the metrics are scraped.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bilvaro::http {

class Metrics {
 public:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
  static constexpr std::array<std::string_view, 8> kMethods = {
      "GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "other"};
  // Statuses counted under their own label; any other is counted as "other".
  static constexpr std::array<int, 27> kStatuses = {200, 201, 204, 206, 301, 302, 303, 304, 307,
                                                    308, 400, 401, 403, 404, 405, 406, 409, 410,
                                                    412, 413, 415, 416, 422, 429, 431, 500, 503};

  explicit Metrics(std::vector<std::string> routes);

  // Counts one answered request; `route` indexes the list given at construction (out of
  // range counts as its last entry).
  void count(std::size_t route, std::string_view method, int status,
             std::chrono::microseconds duration);

  // Appends lines in the text format; called on scrape only, from any thread.
  using Collector = std::function<void(std::string& out)>;
  void add_collector(Collector collector);

  // The whole page: the request counters and histograms, then every collector's lines.
  std::string render() const;

 private:
  static constexpr std::size_t kStatusSlots = kStatuses.size() + 1;
  static constexpr std::size_t kBucketSlots = kBuckets.size() + 1;  // the last is +Inf
  struct Route {
    std::array<std::atomic<std::uint64_t>, kMethods.size() * kStatusSlots> requests{};
    std::array<std::atomic<std::uint64_t>, kBucketSlots> buckets{};
    std::atomic<std::uint64_t> micros{0};
  };

  std::vector<std::string> names_;
  std::unique_ptr<Route[]> routes_;
  mutable std::mutex collectors_mutex_;
  std::vector<Collector> collectors_;
};

// Appends one sample line: `name{labels} value`. `labels` is written as given (already
// in the format, such as `kind="keys"`), or left out when empty.
void metric_line(std::string& out, std::string_view name, std::string_view labels, double value);
// Appends the # HELP and # TYPE lines of a metric.
void metric_head(std::string& out, std::string_view name, std::string_view type,
                 std::string_view help);

}  // namespace bilvaro::http
