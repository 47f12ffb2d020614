// The account side of the household API. The account's own SQL is in its owner, auth/users;
// this adds the API's answer for an account that is gone, and the removal of an account,
// which also takes its part of the household along.
#pragma once

#include <string>

#include "auth/users.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::accounts {

using auth::users::Change;
using auth::users::ensure;
using auth::users::kPrefKeys;
using auth::users::Profile;
using auth::users::update;

// unauthenticated when the account no longer exists.
Result<Profile> profile(store::Database& db, const std::string& user_id);

// Removes the account for real, in one transaction: its membership, the entries and fixed
// costs that are its own, its notices and briefings (a household of one goes whole), then
// the account with its sessions.
Status remove(store::Database& db, const std::string& user_id);

}  // namespace bilvaro::ledger::accounts
