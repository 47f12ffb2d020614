/*
 * Turns a sent budget-like JSON value into minor units of a currency. Null and every numeric zero
 * (signed, unsigned or floating) mean no amount, even before the currency is looked up; otherwise
 * fx::parse_amount decides, and its error is returned prefixed with the field name.
 */
#include "ledger/budget_amount.h"

#include "fx/money.h"
#include "ledger/errors.h"

namespace bilvaro::ledger {

Result<std::optional<std::int64_t>> budget_amount(const boost::json::value& v,
                                                  const std::string& field,
                                                  const std::string& currency) {
  bool zero = (v.is_int64() && v.get_int64() == 0) || (v.is_uint64() && v.get_uint64() == 0) ||
              (v.is_double() && v.get_double() == 0);
  if (v.is_null() || zero) return std::optional<std::int64_t>();
  auto c = fx::find_currency(currency);
  if (!c) return Error::internal("unknown currency " + currency);
  auto parsed = fx::parse_amount(v, *c);
  if (!parsed.error.empty()) return invalid(field + " " + parsed.error);
  return std::optional<std::int64_t>(parsed.minor);
}

}  // namespace bilvaro::ledger
