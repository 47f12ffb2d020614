/*
 * Runs fixed-cost recording as a LeasedJob under the lease "auto-record": each run asks the ledger
 * for every due fixed cost, records each one, and returns the sum of entries recorded.
 */
#include "jobs/auto_record.h"

#include "ledger/fixed_costs.h"

namespace bilvaro::jobs {

namespace {

Result<int> record_all_due(store::Database& db, std::chrono::system_clock::time_point now) {
  auto costs = ledger::fixed_costs::due(db, now);
  if (!costs) return costs.error();
  int recorded = 0;
  for (const auto& [household_id, id] : *costs) {
    auto n = ledger::fixed_costs::record_due(db, household_id, id, now);
    // The first failure ends the run with its error, and the count gathered so far is not
    // returned.
    if (!n) return n.error();
    recorded += *n;
  }
  return recorded;
}

}  // namespace

AutoRecorder::AutoRecorder(store::Database& db, Clock clock, std::chrono::seconds interval)
    : LeasedJob(
          db, "auto-record", std::move(clock), interval,
          [&db](auto now) { return record_all_due(db, now); }, "entries recorded") {}

}  // namespace bilvaro::jobs
