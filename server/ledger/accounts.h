// The account side of the household API: all SQL the API needs of auth's users table. The
// sign-in flows keep theirs in auth/; removing an account is done here, and the database's
// cascades take the account's sessions, tokens and identities along.
#pragma once

#include <optional>
#include <string>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::accounts {

struct Profile {
  std::string id, email, name, locale, timezone;
  bool notify[4] = {true, true, true, true};  // partner, fixed, budget, briefing
};
inline constexpr const char* kPrefKeys[] = {"partner", "fixed", "budget", "briefing"};

// 401 when the account no longer exists.
Result<Profile> profile(store::Database& db, const std::string& user_id);

struct Change {
  std::optional<std::string> locale, timezone;
  std::optional<bool> notify[4];  // by kPrefKeys
};
Status update(store::Database& db, const std::string& user_id, const Change& change,
              std::int64_t now_seconds);

// Makes sure an account of an external authentication service exists here.
Status ensure(store::Database& db, const std::string& user_id, const std::string& email,
              std::int64_t now_seconds);

// Removes the account for real, in one transaction: its membership, the entries and fixed
// costs that are its own, its notices and briefings (a household of one goes whole), then
// the account with its sessions.
Status remove(store::Database& db, const std::string& user_id);

}  // namespace bilvaro::ledger::accounts
