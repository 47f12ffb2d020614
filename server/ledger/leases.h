// Job leases: all SQL of the job_leases table. A lease lets one server of several on one
// database run a job; it is timed by the database's clock, so servers whose clocks
// disagree still agree on when it expires.
#pragma once

#include <string>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::leases {

// Takes or renews the lease `name` for `holder` for `seconds`; false while another holder
// has it and it has not expired.
Result<bool> take(store::Database& db, const std::string& name, const std::string& holder,
                  long seconds);
// Hands the lease over at once, when `holder` has it.
void release(store::Database& db, const std::string& name, const std::string& holder);

}  // namespace bilvaro::ledger::leases
