// Records automatic fixed costs into the ledger on their due dates, in each household's
// time zone, with fixedId set.
//
// Exactly once, also with several servers on one database: a run first takes the lease row
// `auto-record` (leased_job.h), and every recorded entry carries its (fixed cost, occurrence
// date) pair under a unique index, so even two runs that overlapped could not write one
// occurrence twice. A run records every occurrence from the last recorded one up to today,
// so a server that was down on a due date catches up on its first run after start.
#pragma once

#include <chrono>

#include "jobs/leased_job.h"
#include "store/database.h"

namespace bilvaro::jobs {

// start(), stop() and run_once() (the number of entries recorded) as LeasedJob has them.
class AutoRecorder : public LeasedJob {
 public:
  AutoRecorder(store::Database& db, Clock clock, std::chrono::seconds interval);
};

}  // namespace bilvaro::jobs
