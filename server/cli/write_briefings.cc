// The --write-briefings command (declared in commands.h).
#include <cstdio>

#include "cli/commands.h"
#include "jobs/notifier.h"

namespace bilvaro::cli {

// Briefings already written stay as they are, so running it twice writes nothing new.
int write_briefings(store::Database& db, const std::string& household, const Clock& clock) {
  auto n = jobs::write_briefings_now(db, household, clock());
  if (!n) return fail(n.error().message);
  std::printf("wrote %d briefings\n", *n);
  return 0;
}

}  // namespace bilvaro::cli
