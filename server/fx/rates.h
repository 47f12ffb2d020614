// The exchange-rate table: for each currency, how many units buy one US dollar, by the date
// from which the rate holds. A default table ships with the server; `import_rates_csv`
// replaces it with a newer one. Conversions use the rate that holds on the amount's date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fx/money.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::fx {

struct RateRow {
  std::string currency;
  std::string valid_on;  // DayKey from which the rate holds
  std::int64_t per_usd;  // units of `currency` per US dollar, scaled by kRateScale
};

class RateTable {
 public:
  explicit RateTable(std::vector<RateRow> rows);

  // The rate on `date` (a DayKey): the latest row on or before it, else the earliest row.
  // USD is always 1. nullopt when the table holds no row for the currency.
  std::optional<std::int64_t> per_usd(std::string_view currency, std::string_view date) const;

  // `minor` of `from` in `to` at the rate of `date`; nullopt when a rate is missing.
  std::optional<std::int64_t> convert(std::int64_t minor, std::string_view from,
                                      std::string_view to, std::string_view date) const;

 private:
  std::vector<RateRow> rows_;  // by currency, then valid_on ascending
};

// The table compiled into the server.
const std::vector<RateRow>& default_rates();

// Reads "date,currency,units_per_usd" lines (a header line and blank lines are skipped).
// Every row must name a supported currency, a real date and a positive rate; the whole
// table must give every supported currency but USD at least one row, and its rates must
// lie close enough that the largest accepted amount converts into every currency.
Result<std::vector<RateRow>> parse_rates_csv(std::string_view text);

Result<RateTable> load_rates(store::Connection& c);
Result<RateTable> load_rates(store::Database& db);

// `minor` of `from` in `to` at the rates of `date`, as RateTable::convert gives it, reading
// only the two rates it needs (each one indexed lookup) inside the caller's transaction:
// a conversion inside a serialised write costs two short reads, not the whole table.
// nullopt when a rate is missing.
Result<std::optional<std::int64_t>> convert_on(store::Connection& c, std::int64_t minor,
                                               std::string_view from, std::string_view to,
                                               std::string_view date);

// Replaces the stored table in one transaction.
Status replace_rates(store::Database& db, const std::vector<RateRow>& rows);
// Stores the default table when none is stored yet (first start).
Status seed_default_rates(store::Database& db);

}  // namespace bilvaro::fx
