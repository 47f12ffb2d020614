/*
 * Holds the per-request helpers of Call, the household wire record and the dispatch of DataApi.
 * handle() builds one Call per request from the clock's time. It then checks, in order, that an
 * endpoint needing a household has one and that the path and method have an answer, and only then
 * runs the answer. quick() builds the same Call but only tries remembered entry lists.
 */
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

std::int64_t Call::micros() const { return unix_micros(now); }

LocalTime Call::local() const {
  // Without a household the account's own zone is read, and UTC is used when that read fails.
  if (household) return local_time(household->timezone, now);
  auto me = ledger::accounts::profile(db, caller.user_id);
  return local_time(me ? me->timezone : std::string("UTC"), now);
}

fx::Currency Call::currency() const {
  auto c = household ? fx::find_currency(household->currency) : std::nullopt;
  // With no household, or a code that find_currency does not know, the currency falls back to KRW.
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
    // Join times are written in the household's zone, while iso_time writes UTC.
    list.push_back(json::object{
        {"id", m.id}, {"name", m.name}, {"joinedAt", local_iso_time(h.timezone, m.joined_at)}});
  }
  auto currency = *fx::find_currency(h.currency);
  // An unset monthly budget is sent as 0, while an unset saving goal is sent as null.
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
  // Without a household there is no remembered list to answer, so handle() takes the request.
  if (!household) return std::nullopt;
  Call call{db_, caller, request, clock_(), std::move(household), writes_, lists_};
  return remembered_entries(call);
}

Response DataApi::handle(const Caller& caller, std::optional<Household> household,
                         const http::Request& request, const Endpoint& endpoint) {
  Call call{db_, caller, request, clock_(), std::move(household), writes_, lists_};
  // The household check runs first, so a caller with no household gets NO_HOUSEHOLD on such an
  // endpoint before the method is looked at.
  if (endpoint.household && !call.household) return no_household();
  // A known path with no answer for this method gets 405; an unknown path gets 404.
  if (!endpoint.answer) return endpoint.path_known ? method_not_allowed() : no_such_endpoint();
  return endpoint.answer(*this, call, endpoint.params);
}

}  // namespace bilvaro::api
