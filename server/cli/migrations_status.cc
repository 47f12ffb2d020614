// The `migrations status` command (declared in commands.h).
#include <cstdio>

#include "cli/commands.h"
#include "util/iso_time.h"

namespace bilvaro::cli {

// Reads the database as it is: opening it here applies nothing, so the answer is what the
// next start of the server will find.
int migrations_status(const Settings& s) {
  auto db = open_store(s, store::Migrations::kLeavePending);
  if (!db) return fail(db.error().message);
  auto states = store::migration_status(**db);
  if (!states) return fail(states.error().message);
  int pending = 0;
  for (const auto& m : *states) {
    if (m.applied_at) {
      std::printf("migration %d: applied at %s\n", m.version,
                  utc_iso_seconds(from_unix_seconds(*m.applied_at)).c_str());
    } else {
      std::printf("migration %d: pending\n", m.version);
      ++pending;
    }
  }
  if (pending == 0) {
    std::printf("the schema is up to date\n");
  } else {
    std::printf("the next start of the server applies %d pending migration%s\n", pending,
                pending == 1 ? "" : "s");
  }
  return 0;
}

}  // namespace bilvaro::cli
