/*
 * Two ways to write briefings. The Notifier job, on each leased run, writes the daily notices and
 * the scheduled briefings of every household. write_briefings_now() writes the briefings of the
 * ended week and month on demand, for one household or all of them.
 */
#include "jobs/notifier.h"

#include <algorithm>

#include "ledger/briefings.h"
#include "ledger/household.h"
#include "ledger/notify.h"

namespace bilvaro::jobs {

namespace {

Result<int> notify_all(store::Database& db, std::chrono::system_clock::time_point now) {
  auto ids = ledger::all_ids(db);
  if (!ids) return ids.error();
  int written = 0;
  // One household's failure is told and does not keep the others from their notices.
  Status first_failure;
  for (const auto& id : *ids) {
    // A Status is true while it holds no error, so only the first failure is kept and later ones
    // are dropped.
    if (auto s = ledger::notify::daily(db, id, now); !s && first_failure) first_failure = s;
    auto n = ledger::briefings::write_due(db, id, now, ledger::briefings::When::kOnSchedule);
    if (!n) {
      if (first_failure) first_failure = n.error();
      continue;
    }
    written += *n;
  }
  // If any household failed, the whole run fails with the first error after all households have
  // been tried, and the count of briefings written is not reported.
  if (!first_failure) return first_failure.error();
  return written;
}

}  // namespace

Notifier::Notifier(store::Database& db, Clock clock, std::chrono::seconds interval)
    : LeasedJob(
          db, "notices", std::move(clock), interval,
          [&db](auto now) { return notify_all(db, now); }, "briefings written") {}

Result<int> write_briefings_now(store::Database& db, const std::string& household,
                                std::chrono::system_clock::time_point now) {
  auto all = ledger::all_ids(db);
  if (!all) return all.error();
  std::vector<std::string> ids;
  if (household == "all") {
    ids = std::move(*all);
  } else if (std::find(all->begin(), all->end(), household) != all->end()) {
    ids.push_back(household);
  } else {
    // An id that no household has is refused before anything is written.
    return Error{Fault::not_found, "NOT_FOUND", "no household has the id " + household};
  }
  int written = 0;
  for (const auto& id : ids) {
    // Unlike the job, this stops at the first household whose briefings fail.
    auto n = ledger::briefings::write_due(db, id, now, ledger::briefings::When::kNow);
    if (!n) return n.error();
    written += *n;
  }
  return written;
}

}  // namespace bilvaro::jobs
