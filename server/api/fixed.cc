// /fixed: recurring costs with their next due date and whether this month is settled.
#include "api/data_api.h"
#include "api/respond.h"
#include "ledger/fixed_costs.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;
namespace fixed_costs = ledger::fixed_costs;
using ledger::Frequency;

namespace {

// Turns an absent text into JSON null, so the answer always carries the key, as null when unset,
// rather than leaving it out.
json::value nullable(const std::optional<std::string>& text) {
  return text ? json::value(*text) : json::value(nullptr);
}

// Builds one cost's answer. "amount" is in the household currency `hc`. "original" carries the
// amount as entered only when it was entered in another currency, and is null otherwise. The next
// due date and the paid flag are worked out against `today`, so every cost in one answer should be
// given the same day.
json::object fixed_json(const fixed_costs::FixedCost& cost, const fx::Currency& hc,
                        const Day& today) {
  auto s = fixed_costs::schedule_of(cost);
  std::optional<Day> recorded;
  // recorded_through is stored as text. If it fails to parse, `recorded` stays empty, the same as
  // a cost never recorded.
  if (cost.recorded_through) recorded = parse_day(*cost.recorded_through);
  // The next due date and whether this month is settled both come from the schedule, the
  // autoRecord flag, the last recorded day and today.
  auto state = ledger::fixed_state(s, cost.automatic, recorded, today);
  json::value original = nullptr;
  const std::string& cur = cost.input_currency;
  // The stored input currency must be one find_currency knows, because its result is dereferenced
  // without a check.
  if (cur != hc.code) {
    original = json::object{{"amount", fx::amount_json(cost.input_amount, *fx::find_currency(cur))},
                            {"currency", cur}};
  }
  // A monthly cost reports the day of the month from its schedule. Other frequencies report the
  // day of the month of the next due date. For example, a weekly cost next due on the 14th reports
  // day 14.
  unsigned day =
      s.frequency == Frequency::kMonthly ? s.day : static_cast<unsigned>(state.next.day());
  return json::object{{"id", cost.id},
                      {"name", cost.name},
                      {"amount", fx::amount_json(cost.amount, hc)},
                      {"frequency", cost.frequency},
                      {"day", day},
                      {"nextDate", day_key(state.next)},
                      {"ownerId", nullable(cost.owner_id)},
                      {"categoryId", nullable(cost.category_id)},
                      {"autoRecord", cost.automatic},
                      {"paidThisMonth", state.paid},
                      {"original", std::move(original)}};
}

// Reads the cost back from the database within the caller's household, so the answer shows what
// was stored. An id from another household fails as get reports it.
Response answer_fixed(Call& call, const std::string& id) {
  auto cost = fixed_costs::get(call.db, call.household->id, id);
  if (!cost) return fail(cost.error());
  return ok(fixed_json(*cost, call.currency(), call.local().day));
}

// Fills only the fields the body contains, so a patch leaves absent fields unchanged. Every bad
// field adds to `problems` rather than stopping at the first, so one answer lists them all.
void read_fixed_fields(Call& call, const json::object& body, const Day& today,
                       fixed_costs::Fields& f, Problems& problems) {
  if (auto* v = body.if_contains("name")) f.name = read_text(*v, "name", {1, 100}, problems);
  std::optional<std::int64_t> amount;
  std::optional<std::string> currency;
  // Validates the amount and the optional currency against the household currency. Fields get an
  // amount only when this succeeded.
  read_typed_amount(body, call.household->currency, amount, currency, problems);
  if (amount) {
    // The raw JSON amount is kept rather than the parsed one, for the ledger to read again. A
    // currency is attached only when the body named one.
    f.amount = ledger::entries::TypedAmount{body.at("amount"), std::nullopt};
    if (body.if_contains("currency")) f.amount->currency = currency;
  }
  if (auto* v = body.if_contains("frequency")) {
    if (auto name =
            read_choice(*v, "frequency", {"monthly", "weekly", "yearly", "daily"}, problems)) {
      f.frequency = ledger::parse_frequency(*name);
    }
  }
  if (auto* v = body.if_contains("day")) {
    // is_int64 rejects strings, fractions and null. Together with the range check, only 1 to 31
    // passes.
    if (!v->is_int64() || v->get_int64() < 1 || v->get_int64() > 31) {
      problems.add("day must be a whole number from 1 to 31");
    } else {
      f.day = static_cast<unsigned>(v->get_int64());
    }
  }
  if (auto* v = body.if_contains("nextDate")) {
    // A nextDate that is not a string gets the same message as one that does not parse.
    auto d = v->is_string() ? parse_day(v->get_string()) : std::nullopt;
    if (!d) {
      problems.add("nextDate must be a real date written YYYY-MM-DD");
    } else if (date::sys_days{*d} < date::sys_days{today}) {
      problems.add("nextDate must be today or later");
    } else {
      f.start = d;
    }
  }
  // Whether the member and the category exist is checked by the owner when it writes.
  for (auto [field, out] : {std::pair{"ownerId", &f.owner}, std::pair{"categoryId", &f.category}}) {
    auto* v = body.if_contains(field);
    if (!v) continue;
    if (v->is_null()) {
      *out = store::Value();
    } else if (auto id = read_id(*v, field, problems)) {
      *out = store::Value(*id);
    }
  }
  // read_bool may return nothing after adding a problem, in which case automatic stays unset.
  if (auto* v = body.if_contains("autoRecord")) f.automatic = read_bool(*v, "autoRecord", problems);
}

}  // namespace

// Today is taken once, so every cost in the list is judged against the same day.
Response list_fixed(Call& call) {
  auto costs = fixed_costs::list(call.db, call.household->id);
  if (!costs) return fail(costs.error());
  json::array list;
  auto hc = call.currency();
  Day today = call.local().day;
  for (const auto& cost : *costs) list.push_back(fixed_json(cost, hc, today));
  return ok(std::move(list));
}

// Only the listed keys are accepted. Name and amount must be present even though read_fixed_fields
// treats them as optional.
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
  fixed_costs::Fields f;
  read_fixed_fields(call, *body, today, f, problems);
  // A cost given no frequency is monthly.
  auto frequency = f.frequency.value_or(Frequency::kMonthly);
  // A monthly schedule is set by its day alone. Weekly, yearly and daily costs take their start
  // from nextDate instead.
  if (frequency == Frequency::kMonthly && !f.day)
    problems.add("day is required for a monthly cost");
  if (frequency == Frequency::kMonthly && f.start)
    problems.add("nextDate is for weekly, yearly and daily costs");
  // Nothing is written unless every check passed.
  if (!problems.empty()) return invalid(problems);
  auto id = fixed_costs::create(call.db, call.household->id, f, call.now);
  if (!id) return fail(id.error());
  return answer_fixed(call, *id);
}

// Frequency and nextDate are not accepted here, so a patch cannot change the kind of schedule or
// its start. Sending them is refused as unknown keys before anything is read.
Response patch_fixed(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body,
                 {"name", "amount", "currency", "day", "ownerId", "categoryId", "autoRecord"},
                 problems);
  Day today = call.local().day;
  fixed_costs::Fields f;
  read_fixed_fields(call, *body, today, f, problems);
  if (!problems.empty()) return invalid(problems);
  // The household id scopes the update, so an id from another household fails in update.
  if (auto s = fixed_costs::update(call.db, call.household->id, id, f, call.now); !s) {
    return fail(s.error());
  }
  return answer_fixed(call, id);
}

// Succeeds with a null body. The household id scopes the removal.
Response delete_fixed(Call& call, const std::string& id) {
  auto s = fixed_costs::remove(call.db, call.household->id, id);
  return s ? ok(nullptr) : fail(s.error());
}

}  // namespace bilvaro::api
