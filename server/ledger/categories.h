// The categories aggregate: all SQL of the categories table. Merging and deleting move or
// clear the entries and fixed costs of the category in the same transaction, under the
// household's lock, so no entry or fixed cost is ever left on a removed category (the
// database's foreign keys guard the same).
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fx/rates.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::categories {

struct Category {
  std::string id, name, icon;
  std::string kind;                    // expense, income or saving
  std::optional<std::int64_t> budget;  // in minor units of the household currency
};
// By kind (expense, income, saving), then position.
Result<std::vector<Category>> list(store::Database& db, const std::string& household_id);
Result<std::vector<Category>> list(store::Connection& c, const std::string& household_id);
// The expense categories in their order.
Result<std::vector<Category>> expenses(store::Database& db, const std::string& household_id);

// conflict DUPLICATE_NAME when the household has a category of that name.
Result<std::string> create(store::Database& db, const std::string& household_id,
                           const std::string& name, const std::string& kind,
                           const std::string& icon, std::int64_t now_micros);

struct Change {
  std::optional<std::string> name, icon;
  // As sent: null clears the budget; a number (0 included) is read in the household
  // currency as it stands when the change commits.
  std::optional<boost::json::value> budget;
};
Status update(store::Database& db, const std::string& household_id, const std::string& id,
              const Change& change);
// Moves the entries and fixed costs of `id` into `into`, then removes `id`.
Status merge(store::Database& db, const std::string& household_id, const std::string& id,
             const std::string& into);
// Leaves the entries and fixed costs of `id` unsorted, then removes `id`.
Status remove(store::Database& db, const std::string& household_id, const std::string& id);
// Gives the listed categories the positions of their order in `ids`.
Status order(store::Database& db, const std::string& household_id,
             const std::vector<std::string>& ids);

// Inside a transaction: gives a new household the categories every household starts with.
Status create_defaults(store::Connection& c, const std::string& household_id,
                       std::int64_t now_micros);

// Inside a transaction: true when `id` is a category of the household.
Result<bool> exists(store::Connection& c, const std::string& household_id, const std::string& id);

// Inside a transaction holding the household's lock: recomputes the derived amounts into
// `currency` (a switch of the household currency).
Status reconvert(store::Connection& c, const std::string& household_id, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today);

}  // namespace bilvaro::ledger::categories
