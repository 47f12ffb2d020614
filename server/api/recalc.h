// Amounts in the household currency, derived from what people typed. Every derived amount
// is computed from (input amount, input currency, date) alone, so recomputing after a
// change of household currency is exact: switching back yields the typed amounts again.
#pragma once

#include <cstdint>
#include <string>

#include "fx/rates.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::api {

// `minor` of `from` in `to` at the rate of `date`; an internal error when a rate is missing.
Result<std::int64_t> to_household_amount(store::Connection& c, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date);
Result<std::int64_t> to_household_amount(store::Database& db, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date);

// Recomputes every derived amount of the household into `currency`: entries at their own
// dates; fixed costs, category budgets, the monthly budget and the saving goal at `today`.
Status recalculate_amounts(store::Connection& c, const std::string& household_id,
                           const std::string& currency, const std::string& today);

}  // namespace bilvaro::api
