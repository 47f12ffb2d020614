/*
 * Converts minor-unit amounts between currencies using the rate table from the store, and rewrites
 * a household's derived amounts into a new currency. The two to_household_amount overloads differ
 * only in loading rates through a connection or through the database. Both skip loading when the
 * currencies match. recalculate_amounts loads the table once, then runs five select-then-update
 * passes, returning the first error it meets.
 */
#include "api/recalc.h"

namespace bilvaro::api {

namespace {

// A failed rate load passes its error through. A missing rate for the pair at that date becomes an
// internal error naming both currencies.
Result<std::int64_t> convert_with(const Result<fx::RateTable>& table, std::int64_t minor,
                                  const std::string& from, const std::string& to,
                                  const std::string& date) {
  if (!table) return table.error();
  auto v = table->convert(minor, from, to, date);
  if (!v) return Error::internal("no exchange rate for " + from + " or " + to);
  return *v;
}

}  // namespace

Result<std::int64_t> to_household_amount(store::Connection& c, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date) {
  // Matching currencies return the amount unchanged without touching the rate table, so this case
  // cannot fail.
  if (from == to) return minor;
  return convert_with(fx::load_rates(c), minor, from, to, date);
}

Result<std::int64_t> to_household_amount(store::Database& db, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date) {
  if (from == to) return minor;
  return convert_with(fx::load_rates(db), minor, from, to, date);
}

Status recalculate_amounts(store::Connection& c, const std::string& hid,
                           const std::string& currency, const std::string& today) {
  auto table = fx::load_rates(c);
  if (!table) return table.error();
  // Every conversion targets `currency`, the household's new currency.
  auto convert = [&](std::int64_t minor, const std::string& from,
                     const std::string& date) -> Result<std::int64_t> {
    auto v = table->convert(minor, from, currency, date);
    if (!v) return Error::internal("no exchange rate for " + from + " or " + currency);
    return *v;
  };
  // Each (table, id column, amount, input, input currency, date) set is read first and then
  // written row by row, all inside the caller's transaction.
  struct Pass {
    const char* select;
    const char* update;
    bool dated;  // the row carries its own date in column 3
  };
  // Each select yields id, input amount, input currency and, for entries only, the day, read by
  // position at 148. Every update is bound as (amount, row id, hid). For the household rows the
  // row id equals hid, hence "id = ? AND id = ?".
  const Pass passes[] = {
      {"SELECT id, input_amount, input_currency, day FROM entries WHERE household_id = ?",
       "UPDATE entries SET amount = ? WHERE id = ? AND household_id = ?", true},
      {"SELECT id, input_amount, input_currency FROM fixed_costs WHERE household_id = ?",
       "UPDATE fixed_costs SET amount = ? WHERE id = ? AND household_id = ?", false},
      {"SELECT id, budget_input, budget_currency FROM categories WHERE household_id = ? AND "
       "budget_input IS NOT NULL",
       "UPDATE categories SET budget = ? WHERE id = ? AND household_id = ?", false},
      {"SELECT id, budget_input, budget_currency FROM households WHERE id = ? AND "
       "budget_input IS NOT NULL",
       "UPDATE households SET monthly_budget = ? WHERE id = ? AND id = ?", false},
      {"SELECT id, goal_input, goal_currency FROM households WHERE id = ? AND "
       "goal_input IS NOT NULL",
       "UPDATE households SET saving_goal = ? WHERE id = ? AND id = ?", false},
  };
  for (const auto& pass : passes) {
    auto rows = c.query(pass.select, {hid});
    if (!rows) return rows.error();
    for (std::size_t r = 0; r < rows->rows.size(); ++r) {
      // Undated rows convert at `today`. Example: a fixed cost typed in USD is converted at
      // today's rate, while an entry uses its own day.
      auto v =
          convert(rows->integer(r, 1), rows->text(r, 2), pass.dated ? rows->text(r, 3) : today);
      // Updates already made are not undone here; they remain in the caller's transaction.
      if (!v) return v.error();
      // The converted amount is bound as decimal text.
      auto u = c.query(pass.update, {std::to_string(*v), rows->text(r, 0), hid});
      if (!u) return u.error();
    }
  }
  return {};
}

}  // namespace bilvaro::api
