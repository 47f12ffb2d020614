/*
 * Builds SQL placeholder lists, recomputes a derived amount column row by row at exchange rates,
 * and reads a budget-like JSON amount into minor units. The reconversion helper issues one select
 * and then one update per row on the caller's connection, so it belongs inside the caller's
 * transaction.
 */
#include "ledger/common.h"

namespace bilvaro::ledger {

std::string placeholders(std::size_t n) {
  std::string s;
  // For n = 3 this yields "?, ?, ?"; for n = 0 it yields an empty string.
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

Status reconvert(store::Connection& c, const fx::RateTable& rates, const Reconversion& pass,
                 const std::string& hid, const std::string& currency, const std::string& today) {
  auto rows = c.query(pass.select, {hid});
  if (!rows) return rows.error();
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    // Column 1 is the typed amount and column 2 its currency; a dated pass converts at the row's
    // own date in column 3, otherwise at `today`.
    auto v = rates.convert(rows->integer(r, 1), rows->text(r, 2), currency,
                           pass.dated ? rows->text(r, 3) : today);
    // Returns at the first row without a rate, after the earlier rows were already updated on this
    // connection.
    if (!v) return Error::internal("no exchange rate for " + rows->text(r, 2) + " or " + currency);
    auto u = c.query(pass.update, {std::to_string(*v), rows->text(r, 0), hid});
    if (!u) return u.error();
  }
  return {};
}

Result<std::optional<std::int64_t>> budget_amount(const boost::json::value& v,
                                                  const std::string& field,
                                                  const std::string& currency) {
  // Zero in any JSON number form counts as no budget, the same as null.
  bool zero = (v.is_int64() && v.get_int64() == 0) || (v.is_uint64() && v.get_uint64() == 0) ||
              (v.is_double() && v.get_double() == 0);
  if (v.is_null() || zero) return std::optional<std::int64_t>();
  auto c = fx::find_currency(currency);
  if (!c) return Error::internal("unknown currency " + currency);
  auto parsed = fx::parse_amount(v, *c);
  // A parse error becomes a validation error that begins with the field's name.
  if (!parsed.error.empty()) return invalid(field + " " + parsed.error);
  return std::optional<std::int64_t>(parsed.minor);
}

}  // namespace bilvaro::ledger
