#include "cli/startup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "util/iso_time.h"
#include "util/log.h"

namespace fs = std::filesystem;

namespace bilvaro::cli {

int fail(const std::string& message) {
  log::error(message);
  return 1;
}

// glibc gives each of the many handler threads its own malloc arena, up to eight
// per core, and keeps their free space: under steady load the process then grows
// for half an hour with most of it unused. One arena per core (at least two)
// keeps memory flat at no cost the soak benchmark could measure. An explicit
// MALLOC_ARENA_MAX in the environment is left to win.
void bound_malloc_arenas() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_ARENA_MAX") != nullptr) return;
  const unsigned cores = std::thread::hardware_concurrency();
  ::mallopt(M_ARENA_MAX, static_cast<int>(cores > 2 ? cores : 2));
#endif
}

Result<std::unique_ptr<store::Database>> open_store(const Settings& s,
                                                    store::Migrations migrations) {
  std::error_code ec;
  fs::create_directories(s.data, ec);
  if (ec) return Error::internal("cannot create the data folder " + s.data + ": " + ec.message());
  ::chmod(s.data.c_str(), 0700);

  bool postgres = !s.database.empty();
  std::string location = postgres ? s.database : (fs::path(s.data) / "bilvaro.db").string();
  int pool = s.db_pool > 0 ? s.db_pool : (postgres ? 8 : 4);
  return store::open_database(location, pool, migrations);
}

Result<Clock> clock_from(const std::string& now) {
  if (now.empty()) return Clock(std::chrono::system_clock::now);
  auto at = parse_utc_iso_seconds(now);
  if (!at) return Error::internal("--now must be YYYY-MM-DDTHH:MM:SSZ");
  auto offset = *at - std::chrono::system_clock::now();
  return Clock([offset] { return std::chrono::system_clock::now() + offset; });
}

}  // namespace bilvaro::cli
