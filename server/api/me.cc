// GET, PATCH and DELETE /me; PATCH /me/notification-prefs.
#include "api/data_api.h"
#include "api/respond.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

constexpr const char* kPrefKeys[] = {"partner", "fixed", "budget", "briefing"};

Result<json::object> prefs_json(store::Database& db, const std::string& user_id) {
  auto rows = db.query(
      "SELECT notify_partner, notify_fixed, notify_budget, notify_briefing FROM users WHERE id = ?",
      {user_id});
  if (!rows) return rows.error();
  if (rows->empty()) return Error{401, "UNAUTHORIZED", "The account no longer exists"};
  json::object prefs;
  for (std::size_t i = 0; i < 4; ++i) prefs[kPrefKeys[i]] = rows->integer(0, i) != 0;
  return prefs;
}

}  // namespace

Response get_me(Call& call) {
  auto rows = call.db.query("SELECT id, email, name, locale, timezone FROM users WHERE id = ?",
                            {call.caller.user_id});
  if (!rows) return fail(rows.error());
  if (rows->empty()) return fail({401, "UNAUTHORIZED", "The account no longer exists"});
  json::object me{{"id", rows->text(0, 0)},
                  {"email", rows->text(0, 1)},
                  {"name", rows->text(0, 2)},
                  {"locale", rows->text(0, 3)},
                  {"timezone", rows->text(0, 4)}};
  json::value household = nullptr;
  if (call.household) {
    auto h = household_json(call.db, *call.household);
    if (!h) return fail(h.error());
    household = std::move(*h);
  }
  auto prefs = prefs_json(call.db, call.caller.user_id);
  if (!prefs) return fail(prefs.error());
  return ok(json::object{{"me", std::move(me)},
                         {"household", std::move(household)},
                         {"notificationPrefs", std::move(*prefs)}});
}

Response patch_me(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"locale", "timezone"}, problems);
  std::optional<std::string> locale, timezone;
  if (auto* v = body->if_contains("locale"))
    locale = read_choice(*v, "locale", {"ko", "en"}, problems);
  if (auto* v = body->if_contains("timezone")) {
    if (!v->is_string() || !valid_time_zone(v->get_string())) {
      problems.add("timezone must be an IANA time zone such as Asia/Seoul");
    } else {
      timezone = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  std::string now = std::to_string(call.micros() / 1'000'000);
  if (locale) {
    auto r = call.db.query("UPDATE users SET locale = ?, updated_at = ? WHERE id = ?",
                           {*locale, now, call.caller.user_id});
    if (!r) return fail(r.error());
  }
  if (timezone) {
    auto r = call.db.query("UPDATE users SET timezone = ?, updated_at = ? WHERE id = ?",
                           {*timezone, now, call.caller.user_id});
    if (!r) return fail(r.error());
  }
  return get_me(call);
}

Response patch_notification_prefs(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"partner", "fixed", "budget", "briefing"}, problems);
  if (body->empty()) problems.add("give one of partner, fixed, budget, briefing");
  std::vector<std::pair<std::string, bool>> changes;
  for (const auto& kv : *body) {
    for (const char* key : kPrefKeys) {
      if (kv.key() != key) continue;
      if (auto b = read_bool(kv.value(), key, problems)) changes.emplace_back(key, *b);
    }
  }
  if (!problems.empty()) return invalid(problems);
  for (const auto& [key, on] : changes) {
    // The column comes from the fixed list above, never from the request.
    std::string sql = "UPDATE users SET notify_" + key + " = ? WHERE id = ?";
    auto r = call.db.query(sql, {on ? "1" : "0", call.caller.user_id});
    if (!r) return fail(r.error());
  }
  auto prefs = prefs_json(call.db, call.caller.user_id);
  return prefs ? ok(std::move(*prefs)) : fail(prefs.error());
}

// Removes the account for real: its sessions (and so every token), its membership, the
// entries and fixed costs that are its own, its notifications and briefings. A household
// with a partner stays with the partner, shared items included; a household of one goes.
Response delete_me(Call& call) {
  const std::string& uid = call.caller.user_id;
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    if (call.household) {
      const std::string& hid = call.household->id;
      auto count = c.query("SELECT COUNT(*) FROM household_members WHERE household_id = ?", {hid});
      if (!count) return count.error();
      if (count->integer(0, 0) <= 1) {
        auto d = c.query("DELETE FROM households WHERE id = ?", {hid});
        if (!d) return d.error();
      } else {
        const char* statements[] = {
            "DELETE FROM entries WHERE household_id = ? AND owner_id = ?",
            "DELETE FROM fixed_costs WHERE household_id = ? AND owner_id = ?",
            "DELETE FROM notifications WHERE household_id = ? AND user_id = ?",
            "DELETE FROM briefings WHERE household_id = ? AND user_id = ?",
            "DELETE FROM household_members WHERE household_id = ? AND user_id = ?",
        };
        for (const char* sql : statements) {
          auto d = c.query(sql, {hid, uid});
          if (!d) return d.error();
        }
        auto seat =
            c.query("UPDATE households SET member_count = member_count - 1 WHERE id = ?", {hid});
        if (!seat) return seat.error();
        auto bumped = c.query(kBumpDataVersion, {hid});
        if (!bumped) return bumped.error();
      }
    }
    auto sessions = c.query("DELETE FROM sessions WHERE user_id = ?", {uid});
    if (!sessions) return sessions.error();
    auto user = c.query("DELETE FROM users WHERE id = ?", {uid});
    if (!user) return user.error();
    return {};
  });
  if (!s) return fail(s.error());
  return ok(nullptr);
}

}  // namespace bilvaro::api
