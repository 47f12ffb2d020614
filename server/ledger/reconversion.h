// Recomputing derived amounts after a switch of the household currency: each owner names
// its amount columns, and this walks them row by row.
#pragma once

#include <string>

#include "fx/rates.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger {

// One derived amount column recomputed from its typed amount and currency, row by row:
// `select` reads the columns id, typed_amount, typed_currency[, day] for one parameter, the
// household id; `update` writes (amount, id, household id).
struct Reconversion {
  const char* select;
  const char* update;
  bool dated;  // the row carries its own date in `day`; otherwise `today` dates it
};
Status reconvert(store::Connection& c, const fx::RateTable& rates, const Reconversion& pass,
                 const std::string& household_id, const std::string& currency,
                 const std::string& today);

}  // namespace bilvaro::ledger
