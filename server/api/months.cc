// /months/{month}: what a month adds up to.
#include "api/data_api.h"
#include "api/respond.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

// The month in the household currency: `spent` (expenses), `income`, `saved`, the count
// of entries and of unsorted expenses, the budget and the expenses per category.
Response get_month(Call& call, std::string_view month) {
  if (!parse_month(month)) {
    Problems p;
    p.add("month must be a real month written YYYY-MM");
    return invalid(p);
  }
  auto rows = call.db.query(
      "SELECT kind, category_id, SUM(amount), COUNT(*) FROM entries WHERE household_id = ? AND "
      "month = ? AND deleted_at IS NULL GROUP BY kind, category_id",
      {call.household->id, std::string(month)});
  if (!rows) return fail(rows.error());
  auto hc = call.currency();
  std::int64_t spent = 0, income = 0, saved = 0, count = 0, unsorted = 0;
  json::array by_category;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    std::string kind = rows->text(r, 0);
    std::int64_t sum = rows->integer(r, 2);
    count += rows->integer(r, 3);
    if (kind == "expense") {
      spent += sum;
      if (rows->is_null(r, 1)) {
        unsorted += rows->integer(r, 3);
      } else {
        by_category.push_back(
            json::object{{"categoryId", rows->text(r, 1)}, {"spent", fx::amount_json(sum, hc)}});
      }
    } else if (kind == "income") {
      income += sum;
    } else {
      saved += sum;
    }
  }
  const auto& h = *call.household;
  return ok(json::object{
      {"month", std::string(month)},
      {"currency", h.currency},
      {"spent", fx::amount_json(spent, hc)},
      {"income", fx::amount_json(income, hc)},
      {"saved", fx::amount_json(saved, hc)},
      {"entryCount", count},
      {"unsortedCount", unsorted},
      {"budget", h.monthly_budget ? fx::amount_json(*h.monthly_budget, hc) : json::value(nullptr)},
      {"byCategory", std::move(by_category)}});
}

}  // namespace bilvaro::api
