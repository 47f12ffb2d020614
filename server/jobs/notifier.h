// Writes the notices of the day and the briefings that fall due (ledger/notify.h,
// ledger/briefings.h), visiting every household, in its own time zone.
//
// One server of several on one database runs it at a time, under the lease row `notices`
// (leased_job.h); each notice and briefing is written at most once however runs overlap
// (keys and unique indexes in the database).
#pragma once

#include <chrono>
#include <string>

#include "jobs/leased_job.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::jobs {

// start(), stop() and run_once() (the number of briefings written) as LeasedJob has them.
class Notifier : public LeasedJob {
 public:
  Notifier(store::Database& db, Clock clock, std::chrono::seconds interval);
};

// Writes the briefings of the latest week and month that have ended, whatever the hour, for
// one household or, with "all", for every household; the number written.
Result<int> write_briefings_now(store::Database& db, const std::string& household,
                                std::chrono::system_clock::time_point now);

}  // namespace bilvaro::jobs
