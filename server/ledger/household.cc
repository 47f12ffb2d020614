/*
 * Reads and changes households and their membership: a user's or a session's household, the
 * members, the notification recipients, and the creation, joining, changing and leaving of a
 * household. lock is an UPDATE of data_version that returns the row. Writers here and in
 * fixed_costs call it to serialise on a household, and with bump it also marks that the
 * household's data changed. to_household_amount converts one amount, and after a currency switch
 * recalculate_amounts re-derives every stored amount from what was typed. join caps membership at
 * two with a guarded member_count increment. leave drops a member's own rows or, for the last
 * member, the whole household.
 */
#include "ledger/household.h"

#include <string_view>

#include "fx/rates.h"
#include "ledger/budget_amount.h"
#include "ledger/categories.h"
#include "ledger/entries.h"
#include "ledger/errors.h"
#include "ledger/fixed_costs.h"
#include "ledger/notices.h"
#include "ledger/reconversion.h"
#include "ledger/statements.h"
#include "util/crypto.h"

namespace bilvaro::ledger {

namespace {

// Named, since a join may hold other tables' columns of the same names.
constexpr const char* kColumns =
    "h.id AS id, h.name AS name, h.currency AS currency, h.timezone AS timezone, "
    "h.invite_code AS invite_code, h.created_at AS created_at, "
    "h.monthly_budget AS monthly_budget, h.saving_goal AS saving_goal, "
    "h.data_version AS data_version, h.created_by AS created_by";

// The household in the first row of a SELECT of kColumns.
Household first_household(store::Rows& rows) {
  // The monthly budget and saving goal are nullable; a null reads as nullopt, not as an integer.
  auto optional_integer = [&](std::size_t c) {
    return rows.is_null(0, c) ? std::nullopt : std::optional(rows.integer(0, c));
  };
  Household h;
  // Only row 0 is read, so a caller that may get several rows takes the first.
  h.id = rows.take_text(0, rows.column("id"));
  h.name = rows.take_text(0, rows.column("name"));
  h.currency = rows.take_text(0, rows.column("currency"));
  h.timezone = rows.take_text(0, rows.column("timezone"));
  h.invite_code = rows.take_text(0, rows.column("invite_code"));
  h.created_at = rows.integer(0, rows.column("created_at"));
  h.monthly_budget = optional_integer(rows.column("monthly_budget"));
  h.saving_goal = optional_integer(rows.column("saving_goal"));
  h.data_version = rows.integer(0, rows.column("data_version"));
  h.created_by = rows.take_text(0, rows.column("created_by"));
  return h;
}

// Eight characters from capital letters and digits without the ones people confuse (O and
// 0, I and 1): 32 symbols, so each random byte modulo 32 is unbiased.
std::string new_invite_code() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  static_assert(kAlphabet.size() == 32);
  std::string code;
  // Each of the eight random bytes picks one symbol, so every code has eight characters.
  for (unsigned char b : random_bytes(8)) code.push_back(kAlphabet[b % 32]);
  return code;
}

Error already_in_household() {
  return {Fault::conflict, "ALREADY_IN_HOUSEHOLD", "The account already belongs to a household"};
}

// Separates a failed load of the rate table, which is passed on as it is, from a table that lacks
// a rate for either currency, which becomes an internal error.
Result<std::int64_t> convert_with(const Result<fx::RateTable>& table, std::int64_t minor,
                                  const std::string& from, const std::string& to,
                                  const std::string& date) {
  if (!table) return table.error();
  auto v = table->convert(minor, from, to, date);
  if (!v) return Error::internal("no exchange rate for " + from + " or " + to);
  return *v;
}

}  // namespace

Result<std::optional<Household>> household_of(store::Database& db, const std::string& user_id) {
  // The inner join gives no row for a user without a membership, and that becomes an empty
  // optional.
  auto rows = db.query(std::string("SELECT ") + kColumns +
                           " FROM households h JOIN household_members m ON m.household_id = h.id "
                           "WHERE m.user_id = ?",
                       {user_id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Household>();
  return std::optional<Household>(first_household(*rows));
}

Result<SessionHousehold> household_of_session(store::Database& db, const std::string& session_id,
                                              const std::string& user_id) {
  // The session's own conditions are those of auth::SessionStore::active.
  auto rows = db.query(std::string("SELECT ") + kColumns +
                           " FROM sessions s"
                           " LEFT JOIN household_members m ON m.user_id = s.user_id"
                           " LEFT JOIN households h ON h.id = m.household_id"
                           " WHERE s.id = ? AND s.user_id = ? AND s.revoked_at IS NULL",
                       {session_id, user_id});
  if (!rows) return rows.error();
  SessionHousehold out;
  // No row means the session is unknown, belongs to another user or was revoked, and the result
  // stays inactive.
  if (rows->empty()) return out;
  out.active = true;
  // The left joins keep the session row for a user without a household. The null household id then
  // leaves household empty while active is true.
  if (!rows->is_null(0, rows->column("id"))) out.household = first_household(*rows);
  return out;
}

Result<std::vector<Membership>> memberships(store::Database& db) {
  // Every membership of every household, in no fixed order.
  auto rows = db.query(
      "SELECT m.user_id AS user_id, h.id AS id, h.name AS name FROM household_members m "
      "JOIN households h ON h.id = m.household_id");
  if (!rows) return rows.error();
  const std::size_t user = rows->column("user_id"), id = rows->column("id"),
                    name = rows->column("name");
  std::vector<Membership> out;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    out.push_back({rows->take_text(r, user), rows->take_text(r, id), rows->take_text(r, name)});
  }
  return out;
}

Result<std::vector<Member>> members(store::Database& db, const std::string& household_id) {
  // Ordered by join time, with the user id breaking ties.
  auto rows = db.query(
      "SELECT u.id AS id, u.name AS name, m.joined_at AS joined_at FROM household_members m "
      "JOIN users u ON u.id = m.user_id WHERE m.household_id = ? ORDER BY m.joined_at, u.id",
      {household_id});
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id"), name = rows->column("name"),
                    joined = rows->column("joined_at");
  std::vector<Member> out;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    out.push_back({rows->take_text(r, id), rows->take_text(r, name), rows->integer(r, joined)});
  }
  return out;
}

Result<std::vector<Recipient>> recipients(store::Connection& c, const std::string& household_id) {
  auto rows = c.query(
      "SELECT u.id AS id, u.name AS name, u.locale AS locale, u.notify_partner AS partner, "
      "u.notify_fixed AS fixed, u.notify_budget AS budget, u.notify_briefing AS briefing "
      "FROM household_members m JOIN users u ON u.id = m.user_id "
      "WHERE m.household_id = ? ORDER BY m.joined_at, u.id",
      {household_id});
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id"), name = rows->column("name"),
                    locale = rows->column("locale");
  // In the order of Switch.
  const std::size_t switches[4] = {rows->column("partner"), rows->column("fixed"),
                                   rows->column("budget"), rows->column("briefing")};
  std::vector<Recipient> out;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    Recipient p{rows->take_text(r, id), rows->take_text(r, name), rows->take_text(r, locale)};
    // notify[i] follows the order of `switches`, and any nonzero column value means switched on.
    for (int i = 0; i < 4; ++i) p.notify[i] = rows->integer(r, switches[i]) != 0;
    out.push_back(std::move(p));
  }
  return out;
}

Result<std::vector<std::string>> all_ids(store::Database& db) {
  auto rows = db.query("SELECT id FROM households ORDER BY id");
  if (!rows) return rows.error();
  std::vector<std::string> out;
  const std::size_t id = rows->column("id");
  for (std::size_t r = 0; r < rows->rows.size(); ++r) out.push_back(rows->take_text(r, id));
  return out;
}

Result<Household> lock(store::Connection& c, const std::string& household_id, bool bump) {
  // An UPDATE takes the row lock on PostgreSQL (SQLite's writer lock is already held), and
  // RETURNING reads the row as the lock found it.
  std::string columns = kColumns;
  // The UPDATE has no table alias, so every "h." prefix is stripped from the shared column list:
  // "h.id AS id" becomes "id AS id".
  for (std::size_t at; (at = columns.find("h.")) != std::string::npos;) columns.erase(at, 2);
  // bump adds 1 to data_version and otherwise 0. Adding 0 still writes the row, and so still takes
  // its lock.
  auto rows = c.query(
      "UPDATE households SET data_version = data_version + ? WHERE id = ? "
      "RETURNING " +
          columns,
      {bump ? "1" : "0", household_id});
  if (!rows) return rows.error();
  // No row updated means the household does not exist.
  if (rows->empty()) return not_found("No such household");
  return first_household(*rows);
}

Result<Household> lock_for_visit(store::Connection& c, store::Engine engine,
                                 const std::string& household_id) {
  // Locks only on PostgreSQL, with FOR UPDATE; other engines read plainly. Unlike lock, this never
  // changes data_version.
  auto rows = c.query(std::string("SELECT ") + kColumns + " FROM households h WHERE h.id = ?" +
                          (engine == store::Engine::kPostgres ? " FOR UPDATE" : ""),
                      {household_id});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such household");
  return first_household(*rows);
}

Result<std::optional<std::string>> household_id_of(store::Connection& c,
                                                   const std::string& user_id) {
  // The user's household id taken from the first membership row, or empty when the user has none.
  auto r = c.query("SELECT household_id FROM household_members WHERE user_id = ?", {user_id});
  if (!r) return r.error();
  if (r->empty()) return std::optional<std::string>();
  return std::optional<std::string>(r->take_text(0, r->column("household_id")));
}

Result<bool> is_member(store::Connection& c, const std::string& household_id,
                       const std::string& user_id) {
  auto r = c.query("SELECT 1 FROM household_members WHERE household_id = ? AND user_id = ?",
                   {household_id, user_id});
  if (!r) return r.error();
  return !r->empty();
}

Result<std::string> create(store::Database& db, const std::string& user_id, const NewHousehold& h,
                           std::int64_t now_micros) {
  std::string id = random_uuid();
  // One timestamp text serves as both the household's created_at and the creator's joined_at.
  std::string now = std::to_string(now_micros);
  // A sent budget is stored as both the derived and the typed amount, typed in the new household's
  // currency.
  store::Value budget =
      h.monthly_budget ? store::Value(std::to_string(*h.monthly_budget)) : store::Value();
  Status s = db.transaction([&](store::Connection& c) -> Status {
    auto mine = household_id_of(c, user_id);
    if (!mine) return mine.error();
    // A user who already belongs to a household gets a conflict before anything is written.
    if (*mine) return already_in_household();
    const std::string& timezone = h.timezone;
    // Invite codes are unique; a collision (one in 32^8 per pair) just draws again.
    bool inserted = false;
    // At most five draws; a code already taken is skipped and the next one is drawn.
    for (int attempt = 0; attempt < 5 && !inserted; ++attempt) {
      std::string code = new_invite_code();
      auto taken = c.query("SELECT 1 FROM households WHERE invite_code = ?", {code});
      if (!taken) return taken.error();
      if (!taken->empty()) continue;
      // member_count starts at 1 for the creator. The budget goes into both monthly_budget and
      // budget_input, and budget_currency is set only when a budget was sent.
      auto r = c.query(
          "INSERT INTO households (id, name, currency, timezone, invite_code, member_count, "
          "monthly_budget, budget_input, budget_currency, created_by, created_at) "
          "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
          {id, h.name, h.currency, timezone, code, budget, budget,
           budget ? store::Value(h.currency) : store::Value(), user_id, now});
      if (!r) return r.error();
      inserted = true;
    }
    // If all five draws hit taken codes, creation ends with an internal error.
    if (!inserted) return Error::internal("could not draw a free invite code");
    auto m =
        c.query("INSERT INTO household_members (user_id, household_id, joined_at) VALUES (?, ?, ?)",
                {user_id, id, now});
    // A constraint violation on the membership insert, such as another creation or join for this
    // user after the check above, is reported as already being in a household.
    if (!m)
      return m.error().code == "constraint_violation" ? Status(already_in_household())
                                                      : Status(m.error());
    // The new household starts with the default categories, inside the same transaction.
    return categories::create_defaults(c, id, now_micros);
  });
  if (!s) return s.error();
  return id;
}

Status join(store::Database& db, const std::string& user_id, const std::string& invite_code,
            std::int64_t now_micros) {
  // Built once, before the transaction, and returned when no household has the code.
  Error invalid_code{Fault::invalid, "INVALID_INVITE_CODE", "No household has this invite code"};
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = c.query("SELECT id FROM households WHERE invite_code = ?", {invite_code});
    if (!h) return h.error();
    if (h->empty()) return invalid_code;
    std::string id = h->take_text(0, h->column("id"));
    auto mine = c.query("SELECT 1 FROM household_members WHERE user_id = ?", {user_id});
    if (!mine) return mine.error();
    if (!mine->empty()) return already_in_household();
    // The guarded increment is the one place that admits a member, so two people joining
    // at once can never make three.
    auto seat = c.query(
        "UPDATE households SET member_count = member_count + 1 WHERE id = ? AND member_count < 2",
        {id});
    if (!seat) return seat.error();
    // Zero rows updated means the household already has two members, so no membership is inserted.
    if (seat->affected == 0) {
      return Error{Fault::conflict, "HOUSEHOLD_FULL", "This household already has two members"};
    }
    auto m =
        c.query("INSERT INTO household_members (user_id, household_id, joined_at) VALUES (?, ?, ?)",
                {user_id, id, std::to_string(now_micros)});
    if (!m)
      return m.error().code == "constraint_violation" ? Status(already_in_household())
                                                      : Status(m.error());
    return {};
  });
}

Status update(store::Database& db, const std::string& hid, const HouseholdChange& change,
              std::chrono::system_clock::time_point now) {
  // Locks without a bump; a currency switch bumps data_version in its own statement.
  return db.transaction([&](store::Connection& c) -> Status {
    auto current = lock(c, hid, false);
    if (!current) return current.error();
    // Only a different currency counts as a switch; sending the current currency writes nothing
    // for it.
    bool switching = change.currency && *change.currency != current->currency;
    std::string currency = change.currency.value_or(current->currency);
    // "today" is taken in the new zone when a timezone is sent, otherwise in the current one.
    std::string today = day_key(local_time(change.timezone.value_or(current->timezone), now).day);
    // Only the columns sent are written.
    auto set = [&](const char* sql, store::Params params) -> Status {
      // The household id is appended as the last parameter, to match each statement's WHERE id =
      // ?.
      params.push_back(hid);
      return status_of(c.query(sql, params));
    };
    if (change.name) {
      if (auto s = set("UPDATE households SET name = ? WHERE id = ?", {*change.name}); !s) return s;
    }
    if (change.timezone) {
      if (auto s = set("UPDATE households SET timezone = ? WHERE id = ?", {*change.timezone}); !s)
        return s;
    }
    if (switching) {
      // The switch bumps data_version, and then every stored amount is recomputed into the new
      // currency with today's key.
      if (auto s = set("UPDATE households SET currency = ?, data_version = data_version + 1 "
                       "WHERE id = ?",
                       {currency});
          !s)
        return s;
      if (auto s = recalculate_amounts(c, hid, currency, today); !s) return s;
    }
    // Budgets sent with a switch are in the new currency: written after the recalculation.
    struct Budget {
      const std::optional<boost::json::value>& sent;
      const char* field;
      const char* sql;
    };
    const Budget budgets[] = {
        {change.monthly_budget, "monthlyBudget",
         "UPDATE households SET monthly_budget = ?, budget_input = ?, budget_currency = ? "
         "WHERE id = ?"},
        {change.saving_goal, "savingGoal",
         "UPDATE households SET saving_goal = ?, goal_input = ?, goal_currency = ? WHERE id = ?"},
    };
    for (const auto& b : budgets) {
      if (!b.sent) continue;
      // budget_amount reads the sent JSON value, under the field name used for errors, in the
      // currency in force after any switch. An empty result clears the amount.
      auto amount = budget_amount(*b.sent, b.field, currency);
      if (!amount) return amount.error();
      store::Value v = *amount ? store::Value(std::to_string(**amount)) : store::Value();
      // The same value goes into the derived and the typed column, and the currency column is null
      // when the amount is cleared. For example, a monthly budget of 50000 sent with a switch
      // stores 50000 twice, with the new currency.
      if (auto s = set(b.sql, {v, v, v ? store::Value(currency) : store::Value()}); !s) return s;
    }
    return {};
  });
}

Result<std::int64_t> to_household_amount(store::Connection& c, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date) {
  // With the same currency the amount is returned as it is, with no rate lookup.
  if (from == to) return minor;
  auto v = fx::convert_on(c, minor, from, to, date);
  if (!v) return v.error();
  // convert_on separates a failed read, which is passed on, from a missing rate, which becomes an
  // internal error.
  if (!*v) return Error::internal("no exchange rate for " + from + " or " + to);
  return **v;
}

Result<std::int64_t> to_household_amount(store::Database& db, std::int64_t minor,
                                         const std::string& from, const std::string& to,
                                         const std::string& date) {
  if (from == to) return minor;
  // Loads the whole rate table outside any transaction, just for this one conversion.
  return convert_with(fx::load_rates(db), minor, from, to, date);
}

Status recalculate_amounts(store::Connection& c, const std::string& hid,
                           const std::string& currency, const std::string& today) {
  // The rate table is loaded once and shared by every pass below.
  auto table = fx::load_rates(c);
  if (!table) return table.error();
  // Every amount is recomputed from what was typed, inside the caller's transaction, which
  // holds the household's lock.
  if (auto s = entries::reconvert(c, hid, currency, *table, today); !s) return s;
  if (auto s = fixed_costs::reconvert(c, hid, currency, *table, today); !s) return s;
  if (auto s = categories::reconvert(c, hid, currency, *table, today); !s) return s;
  // The update of each pass takes a row id and a household id; for the households table both are
  // the household's own id, so id = ? appears twice. Only a budget or goal with a typed input is
  // recomputed.
  const Reconversion own[] = {
      {"SELECT id, budget_input AS typed_amount, budget_currency AS typed_currency FROM households "
       "WHERE id = ? AND "
       "budget_input IS NOT NULL",
       "UPDATE households SET monthly_budget = ? WHERE id = ? AND id = ?", false},
      {"SELECT id, goal_input AS typed_amount, goal_currency AS typed_currency FROM households "
       "WHERE id = ? AND "
       "goal_input IS NOT NULL",
       "UPDATE households SET saving_goal = ? WHERE id = ? AND id = ?", false},
  };
  for (const auto& pass : own) {
    if (auto s = reconvert(c, *table, pass, hid, currency, today); !s) return s;
  }
  // Notices come last and use the same rate table.
  return notices::reconvert(c, hid, currency, *table);
}

Status leave(store::Connection& c, const std::string& hid, const std::string& uid) {
  auto count = c.query("SELECT COUNT(*) AS n FROM household_members WHERE household_id = ?", {hid});
  if (!count) return count.error();
  // When the leaving user is the last member, or the count reads lower, the household itself is
  // deleted.
  if (count->integer(0, count->column("n")) <= 1) {
    // Everything of the household goes with it (its rows refer to it ON DELETE CASCADE).
    return status_of(c.query("DELETE FROM households WHERE id = ?", {hid}));
  }
  // Otherwise the leaver's entries, fixed costs and notices go first, then the membership row.
  if (auto s = entries::remove_owned(c, hid, uid); !s) return s;
  if (auto s = fixed_costs::remove_owned(c, hid, uid); !s) return s;
  if (auto s = notices::remove_for(c, hid, uid); !s) return s;
  auto left =
      c.query("DELETE FROM household_members WHERE household_id = ? AND user_id = ?", {hid, uid});
  if (!left) return left.error();
  // Lowering member_count frees the seat, so join's guarded increment admits a new member again.
  return status_of(
      c.query("UPDATE households SET member_count = member_count - 1 WHERE id = ?", {hid}));
}

}  // namespace bilvaro::ledger
