/*
 * Recomputes one derived amount column: each selected row's typed amount is converted from its
 * typed currency into `currency` at the rate of its own `day`, or of `today` for undated passes,
 * and written back. Returns at the first failure; a missing rate is an internal error.
 */
#include "ledger/reconversion.h"

namespace bilvaro::ledger {

Status reconvert(store::Connection& c, const fx::RateTable& rates, const Reconversion& pass,
                 const std::string& hid, const std::string& currency, const std::string& today) {
  auto rows = c.query(pass.select, {hid});
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id"), typed = rows->column("typed_amount"),
                    typed_currency = rows->column("typed_currency");
  // The 0 is never read when the pass is undated.
  const std::size_t day = pass.dated ? rows->column("day") : 0;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    const std::string& from = rows->text(r, typed_currency);
    auto v = rates.convert(rows->integer(r, typed), from, currency,
                           pass.dated ? rows->text(r, day) : today);
    if (!v) return Error::internal("no exchange rate for " + from + " or " + currency);
    auto u = c.query(pass.update, {std::to_string(*v), rows->text(r, id), hid});
    if (!u) return u.error();
  }
  return {};
}

}  // namespace bilvaro::ledger
