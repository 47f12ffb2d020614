#include "api/data_api.h"

#include <vector>

#include "api/respond.h"
#include "ledger/accounts.h"
#include "util/iso_time.h"
#include "util/log.h"
#include "util/url.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

std::int64_t Call::micros() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
}

LocalTime Call::local() const {
  if (household) return local_time(household->timezone, now);
  auto me = ledger::accounts::profile(db, caller.user_id);
  return local_time(me ? me->timezone : std::string("UTC"), now);
}

fx::Currency Call::currency() const {
  auto c = household ? fx::find_currency(household->currency) : std::nullopt;
  return c ? *c : *fx::find_currency("KRW");
}

void after_change(const Status& s) {
  if (!s) log::error("notices: " + s.error().message);
}

std::string iso_time(std::int64_t micros) { return utc_iso_millis(from_unix_micros(micros)); }

Result<json::value> household_json(store::Database& db, const Household& h) {
  auto members = ledger::members(db, h.id);
  if (!members) return members.error();
  json::array list;
  for (const auto& m : *members) {
    list.push_back(json::object{
        {"id", m.id}, {"name", m.name}, {"joinedAt", local_iso_time(h.timezone, m.joined_at)}});
  }
  auto currency = *fx::find_currency(h.currency);
  return json::value(json::object{
      {"id", h.id},
      {"name", h.name},
      {"currency", h.currency},
      {"timezone", h.timezone},
      {"inviteCode", h.invite_code},
      {"createdAt", local_iso_time(h.timezone, h.created_at)},
      {"monthlyBudget", h.monthly_budget ? fx::amount_json(*h.monthly_budget, currency) : 0},
      {"savingGoal",
       h.saving_goal ? fx::amount_json(*h.saving_goal, currency) : json::value(nullptr)},
      {"members", std::move(list)}});
}

DataApi::DataApi(store::Database& db, Clock clock)
    : db_(db),
      clock_(std::move(clock)),
      join_limit_(10, std::chrono::seconds(3600), db, "join"),
      writes_(db) {}

namespace {

Response method_not_allowed() {
  return fail({Fault::method_not_allowed, "METHOD_NOT_ALLOWED", "Method not allowed"});
}
Response no_such_endpoint() { return fail(not_found("No such endpoint")); }
Response no_household() {
  return fail({Fault::conflict, "NO_HOUSEHOLD", "The account belongs to no household yet"});
}

}  // namespace

bool DataApi::quick_path(const http::Request& request, std::string_view path) {
  return request.method == "GET" && path == "/entries";
}

std::optional<Response> DataApi::quick(const Caller& caller, std::optional<Household> household,
                                       const http::Request& request) {
  if (!household) return std::nullopt;
  Call call{db_, caller, request, clock_(), std::move(household), writes_, lists_};
  return remembered_entries(call);
}

Response DataApi::handle(const Caller& caller, std::optional<Household> household,
                         const http::Request& request, std::string_view path) {
  Call call{db_, caller, request, clock_(), std::move(household), writes_, lists_};
  const std::string& m = request.method;
  // An id holding an escaped "/" stays one segment; a trailing "/" names the same resource.
  auto segments = path_segments(path);
  if (!segments) return no_such_endpoint();
  if (segments->back().empty()) segments->pop_back();
  const auto& s = *segments;
  auto n = s.size();
  if (n == 0) return no_such_endpoint();

  if (s[0] == "me") {
    if (n == 1) {
      if (m == "GET") return get_me(call);
      if (m == "PATCH") return patch_me(call);
      if (m == "DELETE") return delete_me(call);
      return method_not_allowed();
    }
    if (n == 2 && s[1] == "notification-prefs") {
      return m == "PATCH" ? patch_notification_prefs(call) : method_not_allowed();
    }
    return no_such_endpoint();
  }
  if (s[0] == "household") {
    if (n == 1) {
      if (m == "POST") return create_household(call);
      if (m == "PATCH") {
        if (!call.household) return no_household();
        return patch_household(call);
      }
      return method_not_allowed();
    }
    if (n == 2 && s[1] == "join") {
      return m == "POST" ? join_household(call, join_limit_) : method_not_allowed();
    }
    return no_such_endpoint();
  }

  static const std::vector<std::string> kHouseholdResources = {
      "entries", "months", "categories", "fixed", "notifications", "briefings"};
  bool known = false;
  for (const auto& r : kHouseholdResources) known = known || s[0] == r;
  if (!known) return no_such_endpoint();
  if (!call.household) return no_household();

  if (s[0] == "entries") {
    if (n == 1) {
      if (m == "GET") return list_entries(call);
      if (m == "POST") return create_entry(call);
      if (m == "PATCH") return patch_entries(call);
      if (m == "DELETE") return delete_entries(call);
      return method_not_allowed();
    }
    if (n == 2 && s[1] == "restore") {
      return m == "POST" ? restore_entries(call) : method_not_allowed();
    }
    if (n == 2 && s[1] == "presets") {
      return m == "GET" ? list_presets(call) : method_not_allowed();
    }
    if (n == 2) {
      if (m != "PATCH") return method_not_allowed();
      if (!is_uuid(s[1])) return fail(not_found("No such entry"));
      return patch_entry(call, s[1]);
    }
    return no_such_endpoint();
  }
  if (s[0] == "months") {
    if (n != 2) return no_such_endpoint();
    return m == "GET" ? get_month(call, s[1]) : method_not_allowed();
  }
  if (s[0] == "categories") {
    if (n == 1) {
      if (m == "GET") return list_categories(call);
      if (m == "POST") return create_category(call);
      return method_not_allowed();
    }
    if (n == 2 && s[1] == "order") {
      return m == "PUT" ? order_categories(call) : method_not_allowed();
    }
    if (!is_uuid(s[1])) return fail(not_found("No such category"));
    if (n == 2) {
      if (m == "PATCH") return patch_category(call, s[1]);
      if (m == "DELETE") return delete_category(call, s[1]);
      return method_not_allowed();
    }
    if (n == 3 && s[2] == "merge") {
      return m == "POST" ? merge_category(call, s[1]) : method_not_allowed();
    }
    return no_such_endpoint();
  }
  if (s[0] == "fixed") {
    if (n == 1) {
      if (m == "GET") return list_fixed(call);
      if (m == "POST") return create_fixed(call);
      return method_not_allowed();
    }
    if (n == 2) {
      if (!is_uuid(s[1])) return fail(not_found("No such fixed cost"));
      if (m == "PATCH") return patch_fixed(call, s[1]);
      if (m == "DELETE") return delete_fixed(call, s[1]);
      return method_not_allowed();
    }
    return no_such_endpoint();
  }
  if (s[0] == "notifications") {
    if (n == 1) return m == "GET" ? list_notifications(call) : method_not_allowed();
    if (n == 2 && s[1] == "read") {
      return m == "POST" ? read_notifications(call) : method_not_allowed();
    }
    return no_such_endpoint();
  }
  // briefings
  if (n == 1) return m == "GET" ? list_briefings(call) : method_not_allowed();
  if (n == 3 && s[2] == "feedback") {
    return m == "POST" ? briefing_feedback(call, s[1]) : method_not_allowed();
  }
  if (n == 5 && s[2] == "actions" && s[4] == "done") {
    return m == "POST" ? briefing_action_done(call, s[1], s[3]) : method_not_allowed();
  }
  return no_such_endpoint();
}

}  // namespace bilvaro::api
