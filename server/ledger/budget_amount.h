// Reading a budget-like amount (a monthly budget, a saving goal) as sent.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "util/result.h"

namespace bilvaro::ledger {

// A budget-like amount as sent, in minor units of `currency`: null or 0 is none.
Result<std::optional<std::int64_t>> budget_amount(const boost::json::value& v,
                                                  const std::string& field,
                                                  const std::string& currency);

}  // namespace bilvaro::ledger
