// The notices the server writes: each for the member it concerns, in both interface languages
// (the member reads the one they use, notices.h), and, for the kinds with a switch, only while
// that member's switch is on. Each runs in one
// transaction that locks the household (household.h), so two writes of one household never
// decide about the same notice at once; notices with a key are written at most once.
//
//   partner  the partner recorded entries: one notice gathers a burst (unread, updated within
//            the last 30 minutes), never one per entry; not for the writer
//   budget   the month's spending reached half and 80 % of the monthly budget, a category
//            went over its budget: once per month per threshold; an entry that passes half
//            and 80 % at once is told once, as 80 % (two notices at one moment say one thing)
//   fixed    a fixed cost goes out today (from 09:00 in the household's zone)
//   sort     unsorted expenses wait (from 20:00, at most one unread notice at a time)
//   join     the partner joined the household
//   briefing a new briefing is ready (briefings.h writes it)
#pragma once

#include <chrono>
#include <string>

#include "ledger/household.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::notify {

using Time = std::chrono::system_clock::time_point;

// Inside the transaction that recorded an entry of `writer_id`, holding the household's lock:
// the partner's notice, then the budget thresholds.
Status entry_recorded(store::Connection& c, const Household& household,
                      const std::string& writer_id, Time now);
// After entries or budgets changed: the budget thresholds of the household's current month.
Status budgets(store::Database& db, const std::string& household_id, Time now);
// After `joiner_id` joined the household: a notice to the member who was there.
Status joined(store::Database& db, const std::string& household_id, const std::string& joiner_id,
              Time now);
// The notices of the day that are due at `now`: fixed costs going out today, unsorted
// expenses waiting, and the budget thresholds (entries the server recorded itself count too).
Status daily(store::Database& db, const std::string& household_id, Time now);

}  // namespace bilvaro::ledger::notify
