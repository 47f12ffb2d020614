// What the commands share before their own work: the process set-up, the database they work
// on and the clock they read.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "cli/options.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::cli {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// Logs `message` as an error and returns the exit code of a command that failed (1).
int fail(const std::string& message);

// Caps glibc's malloc arenas (see startup.cc); a MALLOC_ARENA_MAX in the environment wins.
void bound_malloc_arenas();

// The database the settings name: PostgreSQL with --database, else bilvaro.db in the data
// folder. Creates the data folder (mode 0700) first, as serving keeps its key there too.
Result<std::unique_ptr<store::Database>> open_store(
    const Settings& s, store::Migrations migrations = store::Migrations::kApply);

// The system clock, or with `now` (YYYY-MM-DDTHH:MM:SSZ, for tests of date-driven behaviour)
// a clock that starts at that UTC time and runs on.
Result<Clock> clock_from(const std::string& now);

}  // namespace bilvaro::cli
