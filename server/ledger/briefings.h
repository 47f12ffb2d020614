// The writing of briefings: a weekly one every Saturday about the seven days before
// (Saturday to Friday) and a monthly one on the 1st about the month before, both in the
// household's time zone, from 07:00 on that day; one for each member, written in both
// interface languages and read in the one the member uses (notices.h).
//
// Exactly once: a briefing is written in one transaction holding the household's lock, and
// a unique index on (household, reader, kind, period) lets a second writer, also on another
// server, write nothing. A household gets a briefing only for a period with entries, and
// only once it has existed for a whole week of it (its first weekly briefing covers its
// first full Saturday-to-Friday week).
#pragma once

#include <chrono>
#include <string>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::briefings {

enum class When {
  kOnSchedule,  // only from 07:00 of the Saturday or the 1st
  kNow,         // the latest periods that have ended, whatever the hour (operators, tests)
};

// Writes the household's briefings that are due at `now` and not written yet, with the
// "briefing" notices of the members whose switch is on; how many briefings were written.
Result<int> write_due(store::Database& db, const std::string& household_id,
                      std::chrono::system_clock::time_point now, When when);

}  // namespace bilvaro::ledger::briefings
