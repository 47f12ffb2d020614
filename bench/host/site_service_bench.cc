// Serving the embedded site: every file of the real web export through the
// scheme handler's own code path (Serve: address rules, table lookup, Brotli
// decompression, content type), beside reading the same files uncompressed
// from the page cache in the same run.
//
//   build/host/host_site_bench --site out
//
// Reports per-file latency (median and p99 over all requests) and throughput.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/core/site_service.h"
#include "host/core/site_table.h"

namespace {

std::string g_site_dir = "out";

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const bilvaro::SiteFile& file : bilvaro::EmbeddedSite().files()) {
    keys.emplace_back(file.key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Runs `one` for every key, `state.iterations()` times over, and reports the
// latency distribution of single requests and the bytes per second.
template <typename Fn>
void Measure(benchmark::State& state, Fn one) {
  const std::vector<std::string> keys = Keys();
  std::vector<double> latencies;
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) {
      const auto start = std::chrono::steady_clock::now();
      const size_t n = one(key);
      const auto end = std::chrono::steady_clock::now();
      latencies.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      bytes += n;
      benchmark::DoNotOptimize(n);
    }
  }
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) { return latencies[static_cast<size_t>(q * (latencies.size() - 1))]; };
  state.counters["files"] = static_cast<double>(keys.size());
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
}

void BM_ServeEmbedded(benchmark::State& state) {
  Measure(state, [](const std::string& key) {
    return bilvaro::Serve(bilvaro::EmbeddedSite(), "bilvaro-app://localhost" + key).body.size();
  });
}

// The anchor: the same files, uncompressed, read from disk (the page cache
// after the first round).
void BM_ReadFromPageCache(benchmark::State& state) {
  Measure(state, [](const std::string& key) {
    const std::string path = g_site_dir + key;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return size_t{0};
    std::string body;
    char buffer[64 * 1024];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) body.append(buffer, static_cast<size_t>(n));
    close(fd);
    return body.size();
  });
}

BENCHMARK(BM_ServeEmbedded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFromPageCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--site") g_site_dir = argv[i + 1];
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
