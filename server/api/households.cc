// POST /household, POST /household/join, PATCH /household.
#include "api/data_api.h"
#include "api/respond.h"
#include "ledger/accounts.h"
#include "ledger/budget_amount.h"
#include "ledger/household.h"
#include "ledger/notify.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

// Shared by create and join when the caller is already a member.
Error already_in_household() {
  return {Fault::conflict, "ALREADY_IN_HOUSEHOLD", "The account already belongs to a household"};
}

// Checks a budget-like amount as sent (a positive number, or null or 0 for none) in
// `currency`; the owner reads it again in the currency that stands when it writes.
void check_budget(const json::object& body, std::string_view field, const std::string& currency,
                  std::optional<json::value>& out, Problems& problems) {
  auto* v = body.if_contains(field);
  if (!v) return;
  // budget_amount is used here only to validate the value. What is kept is the raw JSON value.
  auto amount = ledger::budget_amount(*v, std::string(field), currency);
  if (!amount) {
    problems.add(amount.error().message);
  } else {
    out = *v;
  }
}

// Looks the household up again through the caller's membership rather than by id. After a
// successful write, finding none is an internal error.
Response answer_household(Call& call) {
  auto h = ledger::household_of(call.db, call.caller.user_id);
  if (!h) return fail(h.error());
  if (!*h) return fail(Error::internal("household vanished after writing it"));
  auto j = household_json(call.db, **h);
  return j ? ok(*j) : fail(j.error());
}

}  // namespace

// Currency is read before monthlyBudget so that the budget is checked in the chosen currency, or
// in KRW when none is given.
Response create_household(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "monthlyBudget", "timezone", "currency"}, problems);
  ledger::NewHousehold h;
  h.currency = "KRW";
  if (auto* v = body->if_contains("name")) {
    if (auto n = read_text(*v, "name", {1, 50}, problems)) h.name = *n;
  } else {
    problems.add("name is required");
  }
  if (auto* v = body->if_contains("currency")) {
    if (auto c = read_choice(*v, "currency", {"KRW", "USD", "SGD", "JPY"}, problems)) {
      h.currency = *c;
    }
  }
  if (auto* v = body->if_contains("monthlyBudget")) {
    auto amount = ledger::budget_amount(*v, "monthlyBudget", h.currency);
    if (!amount) {
      problems.add(amount.error().message);
    } else {
      h.monthly_budget = *amount;
    }
  }
  if (auto* v = body->if_contains("timezone")) {
    // The same zone check and message as PATCH /household and PATCH /me.
    if (!v->is_string() || !valid_time_zone(v->get_string())) {
      problems.add("timezone must be an IANA time zone such as Asia/Seoul");
    } else {
      h.timezone = std::string(v->get_string());
    }
  }
  // A malformed body is answered as invalid before membership is checked, so even a caller who is
  // already a member gets the field errors first.
  if (!problems.empty()) return invalid(problems);
  if (call.household) return fail(already_in_household());
  if (h.timezone.empty()) {
    // The creator's own zone, as the account last reported it.
    auto me = ledger::accounts::profile(call.db, call.caller.user_id);
    if (!me) return fail(me.error());
    // An account zone that is not a valid zone falls back to Asia/Seoul.
    h.timezone = valid_time_zone(me->timezone) ? me->timezone : "Asia/Seoul";
  }
  // The creation time is passed in microseconds.
  auto id = ledger::create(call.db, call.caller.user_id, h, call.micros());
  if (!id) return fail(id.error());
  return answer_household(call);
}

// Only a well-formed body reaches the limiter, which is keyed per user.
Response join_household(Call& call, auth::RateLimiter& limit) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"inviteCode"}, problems);
  auto* v = body->if_contains("inviteCode");
  if (!v || !v->is_string()) problems.add("inviteCode must be a string");
  if (!problems.empty()) return invalid(problems);
  if (!limit.allow("join:" + call.caller.user_id)) {
    return fail(
        {Fault::rate_limited, "RATE_LIMITED", "Too many attempts to join; try again later"});
  }
  // People type codes in lower case, with spaces or a hyphen between the halves.
  std::string code;
  // Drops spaces and hyphens and upper-cases ASCII letters by subtracting 32. For example,
  // "ab12-cd34" becomes "AB12CD34". Other characters pass through unchanged and then fail the
  // shape check.
  for (char ch : std::string_view(v->get_string())) {
    if (ch == ' ' || ch == '-') continue;
    code.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch);
  }
  // The membership check comes after the rate limit, so a member's attempts still reach the
  // limiter.
  if (call.household) return fail(already_in_household());
  // A code must be exactly 8 characters of A–Z or 0–9. A code of the wrong shape gets the same
  // message as an unknown code.
  bool well_formed = code.size() == 8;
  for (char ch : code)
    well_formed = well_formed && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'));
  if (!well_formed) {
    return fail({Fault::invalid, "INVALID_INVITE_CODE", "No household has this invite code"});
  }
  if (auto s = ledger::join(call.db, call.caller.user_id, code, call.micros()); !s) {
    return fail(s.error());
  }
  // The joined notice is sent only when the new household can be read back. If not, the join still
  // answers with the household.
  if (auto h = ledger::household_of(call.db, call.caller.user_id); h && *h) {
    after_change(ledger::notify::joined(call.db, (*h)->id, call.caller.user_id, call.now));
  }
  return answer_household(call);
}

Response patch_household(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "currency", "monthlyBudget", "savingGoal", "timezone"}, problems);
  ledger::HouseholdChange change;
  if (auto* v = body->if_contains("name")) change.name = read_text(*v, "name", {1, 50}, problems);
  if (auto* v = body->if_contains("currency")) {
    change.currency = read_choice(*v, "currency", {"KRW", "USD", "SGD", "JPY"}, problems);
  }
  // If the new currency was invalid, read_choice gives nothing and the current one is used. The
  // request then fails on the recorded problem anyway.
  std::string effective = change.currency.value_or(call.household->currency);
  // Both amounts are checked in the currency that will hold after this change. So a request that
  // switches currency and sets a budget is checked against the new currency.
  check_budget(*body, "monthlyBudget", effective, change.monthly_budget, problems);
  check_budget(*body, "savingGoal", effective, change.saving_goal, problems);
  if (auto* v = body->if_contains("timezone")) {
    if (!v->is_string() || !valid_time_zone(v->get_string())) {
      problems.add("timezone must be an IANA time zone such as Asia/Seoul");
    } else {
      change.timezone = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  auto s = ledger::update(call.db, call.household->id, change, call.now);
  if (!s) return fail(s.error());
  // Budget notices are sent only when monthlyBudget was given, not for savingGoal alone.
  if (change.monthly_budget) {
    after_change(ledger::notify::budgets(call.db, call.household->id, call.now));
  }
  return answer_household(call);
}

}  // namespace bilvaro::api
