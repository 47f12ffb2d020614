// /fixed: recurring costs with their next due date and whether this month is settled.
#include "api/data_api.h"
#include "api/recalc.h"
#include "api/respond.h"
#include "jobs/schedule.h"
#include "util/crypto.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

constexpr const char* kColumns =
    "id, name, amount, input_amount, input_currency, frequency, day, anchor, recorded_through, "
    "owner_id, category_id, auto_record";

json::value nullable(const store::Rows& rows, std::size_t r, std::size_t c) {
  return rows.is_null(r, c) ? json::value(nullptr) : json::value(rows.text(r, c));
}

jobs::Schedule schedule_of(const store::Rows& rows, std::size_t r) {
  jobs::Schedule s;
  s.frequency = jobs::parse_frequency(rows.text(r, 5)).value_or(jobs::Frequency::kMonthly);
  s.day = static_cast<unsigned>(rows.integer(r, 6));
  s.anchor = *parse_day(rows.text(r, 7));
  return s;
}

json::object fixed_json(const store::Rows& rows, std::size_t r, const fx::Currency& hc,
                        const Day& today) {
  auto s = schedule_of(rows, r);
  std::optional<Day> recorded;
  if (!rows.is_null(r, 8)) recorded = parse_day(rows.text(r, 8));
  bool automatic = rows.integer(r, 11) != 0;
  auto state = jobs::fixed_state(s, automatic, recorded, today);
  json::value original = nullptr;
  std::string cur = rows.text(r, 4);
  if (cur != hc.code) {
    original =
        json::object{{"amount", fx::amount_json(rows.integer(r, 3), *fx::find_currency(cur))},
                     {"currency", cur}};
  }
  unsigned day =
      s.frequency == jobs::Frequency::kMonthly ? s.day : static_cast<unsigned>(state.next.day());
  return json::object{{"id", rows.text(r, 0)},
                      {"name", rows.text(r, 1)},
                      {"amount", fx::amount_json(rows.integer(r, 2), hc)},
                      {"frequency", rows.text(r, 5)},
                      {"day", day},
                      {"nextDate", day_key(state.next)},
                      {"ownerId", nullable(rows, r, 9)},
                      {"categoryId", nullable(rows, r, 10)},
                      {"autoRecord", automatic},
                      {"paidThisMonth", state.paid},
                      {"original", std::move(original)}};
}

Result<store::Rows> load_fixed(Call& call, const std::string& id) {
  auto rows = call.db.query(
      std::string("SELECT ") + kColumns + " FROM fixed_costs WHERE household_id = ? AND id = ?",
      {call.household->id, id});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such fixed cost");
  return rows;
}

Response answer_fixed(Call& call, const std::string& id) {
  auto rows = load_fixed(call, id);
  if (!rows) return fail(rows.error());
  return ok(fixed_json(*rows, 0, call.currency(), call.local().day));
}

struct FixedFields {
  std::optional<std::string> name, currency, frequency;
  std::optional<std::int64_t> amount;
  std::optional<unsigned> day;
  std::optional<Day> start;
  std::optional<store::Value> owner, category;
  std::optional<bool> automatic;
};

void read_fixed_fields(Call& call, const json::object& body, const Day& today, FixedFields& f,
                       Problems& problems) {
  if (auto* v = body.if_contains("name")) f.name = read_text(*v, "name", {1, 100}, problems);
  read_typed_amount(body, call.household->currency, f.amount, f.currency, problems);
  if (auto* v = body.if_contains("frequency")) {
    f.frequency = read_choice(*v, "frequency", {"monthly", "weekly", "yearly", "daily"}, problems);
  }
  if (auto* v = body.if_contains("day")) {
    if (!v->is_int64() || v->get_int64() < 1 || v->get_int64() > 31) {
      problems.add("day must be a whole number from 1 to 31");
    } else {
      f.day = static_cast<unsigned>(v->get_int64());
    }
  }
  if (auto* v = body.if_contains("nextDate")) {
    auto d = v->is_string() ? parse_day(v->get_string()) : std::nullopt;
    if (!d) {
      problems.add("nextDate must be a real date written YYYY-MM-DD");
    } else if (date::sys_days{*d} < date::sys_days{today}) {
      problems.add("nextDate must be today or later");
    } else {
      f.start = d;
    }
  }
  auto member_or_category = [&](const char* field, const char* sql, const char* what,
                                std::optional<store::Value>& out) {
    auto* v = body.if_contains(field);
    if (!v) return;
    if (v->is_null()) {
      out = store::Value();
      return;
    }
    if (auto id = read_id(*v, field, problems)) {
      auto r = call.db.query(sql, {call.household->id, *id});
      if (r && !r->empty()) {
        out = store::Value(*id);
      } else {
        problems.add(std::string(field) + " names no " + what + " of this household");
      }
    }
  };
  member_or_category("ownerId",
                     "SELECT 1 FROM household_members WHERE household_id = ? AND user_id = ?",
                     "member", f.owner);
  member_or_category("categoryId", "SELECT 1 FROM categories WHERE household_id = ? AND id = ?",
                     "category", f.category);
  if (auto* v = body.if_contains("autoRecord")) f.automatic = read_bool(*v, "autoRecord", problems);
}

}  // namespace

Response list_fixed(Call& call) {
  auto rows = call.db.query(std::string("SELECT ") + kColumns +
                                " FROM fixed_costs WHERE household_id = ? ORDER BY created_at, id",
                            {call.household->id});
  if (!rows) return fail(rows.error());
  json::array list;
  auto hc = call.currency();
  Day today = call.local().day;
  for (std::size_t r = 0; r < rows->rows.size(); ++r)
    list.push_back(fixed_json(*rows, r, hc, today));
  return ok(std::move(list));
}

Response create_fixed(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body,
                 {"name", "amount", "currency", "frequency", "day", "ownerId", "categoryId",
                  "autoRecord", "nextDate"},
                 problems);
  for (const char* required : {"name", "amount"}) {
    if (!body->if_contains(required)) problems.add(std::string(required) + " is required");
  }
  Day today = call.local().day;
  FixedFields f;
  read_fixed_fields(call, *body, today, f, problems);
  auto frequency = jobs::parse_frequency(f.frequency.value_or("monthly"));
  if (frequency == jobs::Frequency::kMonthly && !f.day)
    problems.add("day is required for a monthly cost");
  if (frequency == jobs::Frequency::kMonthly && f.start)
    problems.add("nextDate is for weekly, yearly and daily costs");
  if (!problems.empty()) return invalid(problems);
  unsigned day = f.start ? static_cast<unsigned>(f.start->day())
                         : f.day.value_or(static_cast<unsigned>(today.day()));
  Day anchor = f.start ? *f.start : jobs::first_anchor(*frequency, day, today);
  auto amount = to_household_amount(call.db, *f.amount, *f.currency, call.household->currency,
                                    day_key(today));
  if (!amount) return fail(amount.error());
  std::string id = random_uuid();
  auto r = call.db.query(
      "INSERT INTO fixed_costs (id, household_id, name, amount, input_amount, input_currency, "
      "frequency, day, anchor, owner_id, category_id, auto_record, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, call.household->id, *f.name, std::to_string(*amount), std::to_string(*f.amount),
       *f.currency, std::string(jobs::frequency_name(*frequency)), std::to_string(day),
       day_key(anchor), f.owner ? *f.owner : store::Value(),
       f.category ? *f.category : store::Value(), f.automatic.value_or(false) ? "1" : "0",
       std::to_string(call.micros())});
  if (!r) return fail(r.error());
  return answer_fixed(call, id);
}

Response patch_fixed(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body,
                 {"name", "amount", "currency", "day", "ownerId", "categoryId", "autoRecord"},
                 problems);
  Day today = call.local().day;
  FixedFields f;
  read_fixed_fields(call, *body, today, f, problems);
  if (!problems.empty()) return invalid(problems);
  auto current = load_fixed(call, id);
  if (!current) return fail(current.error());
  auto s = schedule_of(*current, 0);
  std::string anchor = current->text(0, 7);
  unsigned day = s.day;
  if (f.day && *f.day != s.day && s.frequency == jobs::Frequency::kMonthly) {
    // A new day starts the schedule afresh from today.
    day = *f.day;
    anchor = day_key(jobs::first_anchor(s.frequency, day, today));
  }
  std::int64_t input = f.amount ? *f.amount : current->integer(0, 3);
  std::string input_currency = f.currency ? *f.currency : current->text(0, 4);
  auto amount =
      to_household_amount(call.db, input, input_currency, call.household->currency, day_key(today));
  if (!amount) return fail(amount.error());
  bool was_auto = current->integer(0, 11) != 0;
  bool automatic = f.automatic.value_or(was_auto);
  store::Value recorded = current->rows[0][8];
  if (automatic && !was_auto) {
    // Switched on: record from today on, never the occurrences that passed while it was off.
    std::string yesterday = day_key(add_days(today, -1));
    if (!recorded || *recorded < yesterday) recorded = yesterday;
  }
  auto r = call.db.query(
      "UPDATE fixed_costs SET name = ?, amount = ?, input_amount = ?, input_currency = ?, day = ?, "
      "anchor = ?, recorded_through = ?, owner_id = ?, category_id = ?, auto_record = ? "
      "WHERE household_id = ? AND id = ?",
      {f.name ? *f.name : current->text(0, 1), std::to_string(*amount), std::to_string(input),
       input_currency, std::to_string(day), anchor, recorded,
       f.owner ? *f.owner : current->rows[0][9], f.category ? *f.category : current->rows[0][10],
       automatic ? "1" : "0", call.household->id, id});
  if (!r) return fail(r.error());
  return answer_fixed(call, id);
}

Response delete_fixed(Call& call, const std::string& id) {
  auto r = call.db.query("DELETE FROM fixed_costs WHERE household_id = ? AND id = ?",
                         {call.household->id, id});
  if (!r) return fail(r.error());
  if (r->affected == 0) return fail(not_found("No such fixed cost"));
  return ok(nullptr);
}

}  // namespace bilvaro::api
