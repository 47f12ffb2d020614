// Helpers shared by the ledger owners (not part of their interface).
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "fx/money.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger {

// A refusal of what was sent, answered as the API's validation error (400).
inline Error invalid(std::string sentence) {
  return {400, "VALIDATION_FAILED", std::move(sentence)};
}
inline Error not_found(std::string what) { return {404, "NOT_FOUND", std::move(what)}; }

// "?, ?, ?" for n placeholders.
std::string placeholders(std::size_t n);

// Status of a statement's result.
template <typename T>
Status status_of(const Result<T>& r) {
  return r ? Status() : Status(r.error());
}

// A budget-like amount as sent, in minor units of `currency`: null or 0 is none.
Result<std::optional<std::int64_t>> budget_amount(const boost::json::value& v,
                                                  const std::string& field,
                                                  const std::string& currency);

}  // namespace bilvaro::ledger
