// Helpers shared by the ledger owners (not part of their interface).
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "fx/money.h"
#include "fx/rates.h"
#include "store/database.h"
#include "store/statement.h"
#include "util/result.h"

namespace bilvaro::ledger {

// A refusal of what was sent, answered as the API's validation error (400).
inline Error invalid(std::string sentence) {
  return {Fault::invalid, "VALIDATION_FAILED", std::move(sentence)};
}
inline Error not_found(std::string what) {
  return {Fault::not_found, "NOT_FOUND", std::move(what)};
}

// "?, ?, ?" for n placeholders.
std::string placeholders(std::size_t n);

using store::SetList;
using store::status_of;

// One derived amount column recomputed from its typed amount and currency, row by row:
// `select` reads (id, typed amount, typed currency[, date]) for one parameter, the household
// id; `update` writes (amount, id, household id).
struct Reconversion {
  const char* select;
  const char* update;
  bool dated;  // the row carries its own date in column 3; otherwise `today` dates it
};
Status reconvert(store::Connection& c, const fx::RateTable& rates, const Reconversion& pass,
                 const std::string& household_id, const std::string& currency,
                 const std::string& today);

// A budget-like amount as sent, in minor units of `currency`: null or 0 is none.
Result<std::optional<std::int64_t>> budget_amount(const boost::json::value& v,
                                                  const std::string& field,
                                                  const std::string& currency);

}  // namespace bilvaro::ledger
