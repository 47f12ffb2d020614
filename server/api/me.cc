// GET, PATCH and DELETE /me; PATCH /me/notification-prefs.
#include "api/data_api.h"
#include "api/respond.h"
#include "ledger/accounts.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;
namespace accounts = ledger::accounts;

namespace {

constexpr std::size_t kMaxDisplayName = 40;

json::object prefs_json(const accounts::Profile& p) {
  json::object prefs;
  for (std::size_t i = 0; i < 4; ++i) prefs[accounts::kPrefKeys[i]] = p.notify[i];
  return prefs;
}

}  // namespace

Response get_me(Call& call) {
  auto p = accounts::profile(call.db, call.caller.user_id);
  if (!p) return fail(p.error());
  json::object me{{"id", p->id},
                  {"email", p->email},
                  {"name", p->name},
                  {"locale", p->locale},
                  {"timezone", p->timezone}};
  json::value household = nullptr;
  if (call.household) {
    auto h = household_json(call.db, *call.household);
    if (!h) return fail(h.error());
    household = std::move(*h);
  }
  return ok(json::object{{"me", std::move(me)},
                         {"household", std::move(household)},
                         {"notificationPrefs", prefs_json(*p)}});
}

Response patch_me(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"locale", "timezone", "name"}, problems);
  accounts::Change change;
  // The display name the partner sees: one line of text like every other name.
  if (auto* v = body->if_contains("name")) {
    change.name = read_text(*v, "name", {.min = 1, .max = kMaxDisplayName}, problems);
  }
  if (auto* v = body->if_contains("locale"))
    change.locale = read_choice(*v, "locale", {"ko", "en"}, problems);
  if (auto* v = body->if_contains("timezone")) {
    if (!v->is_string() || !valid_time_zone(v->get_string())) {
      problems.add("timezone must be an IANA time zone such as Asia/Seoul");
    } else {
      change.timezone = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  if (auto s = accounts::update(call.db, call.caller.user_id, change, call.micros() / 1'000'000);
      !s)
    return fail(s.error());
  return get_me(call);
}

Response patch_notification_prefs(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"partner", "fixed", "budget", "briefing"}, problems);
  if (body->empty()) problems.add("give one of partner, fixed, budget, briefing");
  accounts::Change change;
  for (const auto& kv : *body) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (kv.key() != accounts::kPrefKeys[i]) continue;
      if (auto b = read_bool(kv.value(), accounts::kPrefKeys[i], problems)) change.notify[i] = *b;
    }
  }
  if (!problems.empty()) return invalid(problems);
  if (auto s = accounts::update(call.db, call.caller.user_id, change, call.micros() / 1'000'000);
      !s)
    return fail(s.error());
  auto p = accounts::profile(call.db, call.caller.user_id);
  return p ? ok(prefs_json(*p)) : fail(p.error());
}

// Removes the account for real: its sessions (and so every token), its membership, the
// entries and fixed costs that are its own, its notifications and briefings. A household
// with a partner stays with the partner, shared items included; a household of one goes.
Response delete_me(Call& call) {
  auto s = accounts::remove(call.db, call.caller.user_id);
  return s ? ok(nullptr) : fail(s.error());
}

}  // namespace bilvaro::api
