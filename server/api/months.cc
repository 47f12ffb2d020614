// /months/{month}: what a month adds up to.
#include "api/data_api.h"
#include "api/respond.h"
#include "ledger/entries.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

// A sum in minor units as a JSON number in main units. Sums beyond the 64-bit range (which
// take millions of the largest entries) are written as the nearest double rather than
// wrapped or refused.
json::value sum_json(ledger::entries::WideSum minor, const fx::Currency& c) {
  if (minor <= INT64_MAX && minor >= INT64_MIN) {
    return fx::amount_json(static_cast<std::int64_t>(minor), c);
  }
  double v = static_cast<double>(minor);
  for (int i = 0; i < c.exponent; ++i) v /= 10;
  return v;
}

}  // namespace

// The month in the household currency: `spent` (expenses), `income`, `saved`, the count
// of entries and of unsorted expenses, the budget and the expenses per category.
Response get_month(Call& call, std::string_view month) {
  if (!parse_month(month)) {
    Problems p;
    p.add("month must be a real month written YYYY-MM");
    return invalid(p);
  }
  auto sums = ledger::entries::month(call.db, call.household->id, std::string(month));
  if (!sums) return fail(sums.error());
  auto found = fx::find_currency(sums->currency);
  if (!found) return fail(Error::internal("household in unknown currency " + sums->currency));
  const fx::Currency& hc = *found;
  ledger::entries::WideSum spent = 0, income = 0, saved = 0;
  std::int64_t count = 0, unsorted = 0;
  json::array by_category;
  for (const auto& line : sums->lines) {
    count += line.count;
    if (line.kind == "expense") {
      spent += line.sum;
      if (!line.category_id) {
        unsorted += line.count;
      } else {
        by_category.push_back(
            json::object{{"categoryId", *line.category_id}, {"spent", sum_json(line.sum, hc)}});
      }
    } else if (line.kind == "income") {
      income += line.sum;
    } else {
      saved += line.sum;
    }
  }
  return ok(json::object{
      {"month", std::string(month)},
      {"currency", sums->currency},
      {"spent", sum_json(spent, hc)},
      {"income", sum_json(income, hc)},
      {"saved", sum_json(saved, hc)},
      {"entryCount", count},
      {"unsortedCount", unsorted},
      {"budget", sums->budget ? fx::amount_json(*sums->budget, hc) : json::value(nullptr)},
      {"byCategory", std::move(by_category)}});
}

}  // namespace bilvaro::api
