// The fixed costs aggregate: all SQL of the fixed_costs table, and the recording of
// automatic costs into the ledger. Writes lock the household first (household.h), so the
// currency a cost is converted with and "today" in the household's zone are read inside
// the transaction that uses them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fx/rates.h"
#include "ledger/entries.h"
#include "ledger/schedule.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::fixed_costs {

// A recurring cost as the ledger holds it.
struct FixedCost {
  std::string id, name;
  std::int64_t amount = 0;  // in minor units of the household currency
  // As typed: in minor units of `input_currency`.
  std::int64_t input_amount = 0;
  std::string input_currency;
  std::string frequency;                        // as stored: monthly, weekly, yearly or daily
  unsigned day = 1;                             // of the month, 1..31
  std::string anchor;                           // DayKey of the first occurrence
  std::optional<std::string> recorded_through;  // DayKey: recorded up to this day
  std::optional<std::string> owner_id, category_id;
  bool automatic = false;  // its occurrences are recorded as entries when due
};
Schedule schedule_of(const FixedCost& cost);

// In the order they were created.
Result<std::vector<FixedCost>> list(store::Database& db, const std::string& household_id);
Result<std::vector<FixedCost>> list(store::Connection& c, const std::string& household_id);
// The cost, or not_found.
Result<FixedCost> get(store::Database& db, const std::string& household_id, const std::string& id);

struct Fields {
  std::optional<std::string> name;
  std::optional<entries::TypedAmount> amount;
  std::optional<Frequency> frequency;
  std::optional<unsigned> day;
  std::optional<Day> start;  // the first due date of a weekly, yearly or daily cost
  std::optional<store::Value> owner, category;
  std::optional<bool> automatic;
};
// Creates the cost (name and amount present); its id.
Result<std::string> create(store::Database& db, const std::string& household_id, const Fields& f,
                           std::chrono::system_clock::time_point now);
// Changes the fields sent, and only those; not_found when there is no such cost.
Status update(store::Database& db, const std::string& household_id, const std::string& id,
              const Fields& f, std::chrono::system_clock::time_point now);
Status remove(store::Database& db, const std::string& household_id, const std::string& id);

// Inside a transaction: moves the costs of category `from` to `to` (nullopt: none).
Status recategorise(store::Connection& c, const std::string& household_id, const std::string& from,
                    const store::Value& to);
// Inside a transaction: removes the costs owned by `user_id`.
Status remove_owned(store::Connection& c, const std::string& household_id,
                    const std::string& user_id);

// The automatic costs with an occurrence due by `now` in their household's zone, as a read
// outside any transaction finds them: (household id, cost id) pairs. record_due decides
// again under the household's lock.
Result<std::vector<std::pair<std::string, std::string>>> due(
    store::Database& db, std::chrono::system_clock::time_point now);
// Records, in one transaction, every occurrence of the automatic cost from the last one
// recorded up to today in the household's zone, each converted in the household currency
// as it stands; the number recorded. A cost deleted or switched off meanwhile records none.
Result<int> record_due(store::Database& db, const std::string& household_id, const std::string& id,
                       std::chrono::system_clock::time_point now);

// Inside a transaction holding the household's lock: recomputes the derived amounts into
// `currency` (a switch of the household currency).
Status reconvert(store::Connection& c, const std::string& household_id, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today);

}  // namespace bilvaro::ledger::fixed_costs
