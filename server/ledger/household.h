// The household aggregate: the household row, its members and the amounts derived from its
// currency. This module holds all SQL of the households and household_members tables.
//
// Every write of a household's ledger (entries, categories, fixed costs, the household
// itself) begins by locking the household row with lock(); so on PostgreSQL as on SQLite
// the writes of one household run one after another, and whatever a write reads of the
// household (its currency, its time zone) is what stands until it commits. A currency
// switch takes the same lock, so no entry can be written in the old currency after the
// switch has recomputed the amounts.
#pragma once

#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger {

struct Household {
  std::string id;
  std::string name;
  std::string currency;
  std::string timezone;
  std::string invite_code;
  std::int64_t created_at = 0;                 // microseconds since the epoch
  std::optional<std::int64_t> monthly_budget;  // minor units of `currency`
  std::optional<std::int64_t> saving_goal;
  std::int64_t data_version = 0;  // raised by every change of what entry lists show
  std::string created_by;
};

struct Member {
  std::string id;
  std::string name;
  std::int64_t joined_at = 0;  // microseconds since the epoch
};

// The household `user_id` belongs to, if any.
Result<std::optional<Household>> household_of(store::Database& db, const std::string& user_id);

// What one read tells of a request's session and its account's household: whether the
// session `session_id` exists, belongs to `user_id` and has not been revoked, and, when
// it is, the household the account belongs to. One statement, so a request of a signed-in
// member costs one database read before its handler.
struct SessionHousehold {
  bool active = false;
  std::optional<Household> household;  // only when active
};
Result<SessionHousehold> household_of_session(store::Database& db, const std::string& session_id,
                                              const std::string& user_id);
Result<std::vector<Member>> members(store::Database& db, const std::string& household_id);

// A member as notices and briefings address them: in their language, with their switches.
struct Recipient {
  std::string id, name, locale;
  bool notify[4] = {true, true, true, true};  // partner, fixed, budget, briefing
};
enum Switch { kPartner, kFixed, kBudget, kBriefing };
// Inside a transaction: the household's members in the order they joined.
Result<std::vector<Recipient>> recipients(store::Connection& c, const std::string& household_id);
// Every account's membership: the household (id and name) each member belongs to.
struct Membership {
  std::string user_id, household_id, household_name;
};
Result<std::vector<Membership>> memberships(store::Database& db);
// The ids of all households, for the jobs that visit each.
Result<std::vector<std::string>> all_ids(store::Database& db);

// Inside a transaction: locks the household row until the transaction ends and reads it.
// With `bump` it also raises data_version (the change shows in entry lists). not_found when
// the household no longer exists.
Result<Household> lock(store::Connection& c, const std::string& household_id, bool bump);
// As lock() without writing the row, for visits that mostly only read (the notice and
// briefing jobs look at every household often): PostgreSQL takes the row lock with FOR
// UPDATE, and on SQLite the transaction's writer lock already keeps every other write out.
// A visit that writes nothing so costs no write to the log.
Result<Household> lock_for_visit(store::Connection& c, store::Engine engine,
                                 const std::string& household_id);
// Inside a transaction: the id of the household `user_id` belongs to, if any.
Result<std::optional<std::string>> household_id_of(store::Connection& c,
                                                   const std::string& user_id);
// Inside a transaction: true when `user_id` is a member of the household.
Result<bool> is_member(store::Connection& c, const std::string& household_id,
                       const std::string& user_id);

struct NewHousehold {
  std::string name;
  std::string currency;
  std::string timezone;  // an IANA zone
  std::optional<std::int64_t> monthly_budget;
};
// Creates the household with its default categories and `user_id` as its first member.
// conflict ALREADY_IN_HOUSEHOLD when the account belongs to one already.
Result<std::string> create(store::Database& db, const std::string& user_id, const NewHousehold& h,
                           std::int64_t now_micros);

// Joins the household of `invite_code` (already upper-cased): invalid INVALID_INVITE_CODE,
// conflict ALREADY_IN_HOUSEHOLD or conflict HOUSEHOLD_FULL.
Status join(store::Database& db, const std::string& user_id, const std::string& invite_code,
            std::int64_t now_micros);

struct HouseholdChange {
  std::optional<std::string> name, currency, timezone;
  // As sent: null or 0 clears; a number is read in the household's currency as it stands
  // after the change.
  std::optional<boost::json::value> monthly_budget, saving_goal;
};
// Applies the change in one transaction. A change of currency recomputes every derived
// amount (entries at their own dates; fixed costs, budgets and the goal at the household's
// date of `now`). An amount that does not fit the currency is invalid (VALIDATION_FAILED).
Status update(store::Database& db, const std::string& household_id, const HouseholdChange& change,
              std::chrono::system_clock::time_point now);

// Inside a transaction: recomputes the derived amounts of the household into `currency`.
Status recalculate_amounts(store::Connection& c, const std::string& household_id,
                           const std::string& currency, const std::string& today);

// `minor` of `from` in `to` at the rate of `date`; an internal error when a rate is missing.
Result<std::int64_t> to_household_amount(store::Connection& c, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date);
Result<std::int64_t> to_household_amount(store::Database& db, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date);

// Inside a transaction: removes `user_id` from the household, with the entries and fixed
// costs that are theirs and their notices and briefings; the last member takes the whole
// household along.
Status leave(store::Connection& c, const std::string& household_id, const std::string& user_id);

}  // namespace bilvaro::ledger
