// The household data endpoints under /api/v2: the household, its members, entries, months,
// categories, fixed costs, notifications and briefings.
//
// Authorisation: the verified caller is the account; every call to the ledger owners names
// the caller's household, so an id of another household answers 404 exactly like an id that
// does not exist. The handlers read and check requests and write answers; all SQL is in
// the owners (ledger/).
#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/api.h"
#include "api/list_cache.h"
#include "auth/rate_limiter.h"
#include "fx/money.h"
#include "http/message.h"
#include "ledger/household.h"
#include "store/batch_writer.h"
#include "store/database.h"
#include "util/calendar.h"

namespace bilvaro::api {

using Clock = std::function<std::chrono::system_clock::time_point()>;

using Household = ledger::Household;

// One authorised request with what every handler needs.
struct Call {
  store::Database& db;
  const Caller& caller;
  const http::Request& request;
  std::chrono::system_clock::time_point now;
  std::optional<Household> household;  // the caller's, when they belong to one
  store::BatchWriter& writes;          // group commit for the busiest writes
  ListCache& lists;

  std::int64_t micros() const;
  // Today and the time of day in the household's zone (the account's zone without one).
  LocalTime local() const;
  fx::Currency currency() const;  // of the household
};

// Notices follow a change that has been answered for already: one that cannot be written is
// told on stderr and does not fail the request.
void after_change(const Status& notices_written);

// The household wire record with its members.
Result<boost::json::value> household_json(store::Database& db, const Household& h);
std::string iso_time(std::int64_t micros);

class DataApi {
 public:
  DataApi(store::Database& db, Clock clock);
  // Answers an authorised request through the endpoint the route table found; `household` is
  // the caller's as read with their session.
  http::Response handle(const Caller& caller, std::optional<Household> household,
                        const http::Request& request, const Endpoint& endpoint);
  // Whether quick() may answer a request of this method and path: GET /entries, whose
  // answers are remembered.
  static bool quick_path(const http::Request& request, std::string_view path);
  // The remembered answer to a request of a quick path, or nullopt (then handle() answers).
  std::optional<http::Response> quick(const Caller& caller, std::optional<Household> household,
                                      const http::Request& request);
  const ListCache& lists() const { return lists_; }
  // Joining by invite code is limited per account, across requests.
  auth::RateLimiter& join_limit() { return join_limit_; }

 private:
  store::Database& db_;
  Clock clock_;
  auth::RateLimiter join_limit_;
  store::BatchWriter writes_;
  ListCache lists_;
};

// The handlers, one file per resource.
http::Response get_me(Call& call);
http::Response patch_me(Call& call);
http::Response delete_me(Call& call);
http::Response patch_notification_prefs(Call& call);

http::Response create_household(Call& call);
http::Response join_household(Call& call, auth::RateLimiter& limit);
http::Response patch_household(Call& call);

http::Response list_entries(Call& call);
// The remembered answer of list_entries, when there is one for the data as it stands.
std::optional<http::Response> remembered_entries(Call& call);
http::Response create_entry(Call& call);
http::Response patch_entry(Call& call, const std::string& id);
http::Response patch_entries(Call& call);
http::Response delete_entries(Call& call);
http::Response restore_entries(Call& call);
http::Response list_presets(Call& call);
http::Response get_month(Call& call, std::string_view month);

http::Response list_categories(Call& call);
http::Response create_category(Call& call);
http::Response patch_category(Call& call, const std::string& id);
http::Response merge_category(Call& call, const std::string& id);
http::Response delete_category(Call& call, const std::string& id);
http::Response order_categories(Call& call);

http::Response list_fixed(Call& call);
http::Response create_fixed(Call& call);
http::Response patch_fixed(Call& call, const std::string& id);
http::Response delete_fixed(Call& call, const std::string& id);

http::Response list_notifications(Call& call);
http::Response read_notifications(Call& call);
http::Response list_briefings(Call& call);
http::Response briefing_feedback(Call& call, const std::string& id);
http::Response briefing_action_done(Call& call, const std::string& id, const std::string& action);

}  // namespace bilvaro::api
