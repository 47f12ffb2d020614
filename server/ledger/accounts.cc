#include "ledger/accounts.h"

#include "ledger/common.h"
#include "ledger/household.h"
#include "util/text.h"

namespace bilvaro::ledger::accounts {

Result<Profile> profile(store::Database& db, const std::string& user_id) {
  auto rows = db.query(
      "SELECT id, email, name, locale, timezone, notify_partner, notify_fixed, notify_budget, "
      "notify_briefing FROM users WHERE id = ?",
      {user_id});
  if (!rows) return rows.error();
  if (rows->empty()) return Error{401, "UNAUTHORIZED", "The account no longer exists"};
  Profile p{rows->text(0, 0), rows->text(0, 1), rows->text(0, 2), rows->text(0, 3),
            rows->text(0, 4)};
  for (std::size_t i = 0; i < 4; ++i) p.notify[i] = rows->integer(0, 5 + i) != 0;
  return p;
}

Status update(store::Database& db, const std::string& user_id, const Change& change,
              std::int64_t now_seconds) {
  SetList set;
  auto column = [&](const std::string& name, store::Value v) { set.add(name, std::move(v)); };
  if (change.locale) column("locale", *change.locale);
  if (change.timezone) column("timezone", *change.timezone);
  if (change.locale || change.timezone) column("updated_at", std::to_string(now_seconds));
  for (std::size_t i = 0; i < 4; ++i) {
    // The column comes from the fixed list of keys, never from the request.
    if (change.notify[i])
      column(std::string("notify_") + kPrefKeys[i], *change.notify[i] ? "1" : "0");
  }
  if (set.empty()) return {};
  set.params.push_back(user_id);
  return status_of(db.query("UPDATE users SET " + set.sql + " WHERE id = ?", set.params));
}

Status ensure(store::Database& db, const std::string& user_id, const std::string& email,
              std::int64_t now_seconds) {
  std::string t = std::to_string(now_seconds);
  return status_of(
      db.query("INSERT INTO users (id, email, name, email_confirmed_at, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
               {user_id, email, default_display_name(email), t, t, t}));
}

Status remove(store::Database& db, const std::string& user_id) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto membership = household_id_of(c, user_id);
    if (!membership) return membership.error();
    if (*membership) {
      const std::string& hid = **membership;
      if (auto h = lock(c, hid, true); !h) return h.error();
      if (auto s = leave(c, hid, user_id); !s) return s;
    }
    // Sessions, refresh tokens, identities and pending codes refer to the account
    // ON DELETE CASCADE.
    return status_of(c.query("DELETE FROM users WHERE id = ?", {user_id}));
  });
}

}  // namespace bilvaro::ledger::accounts
