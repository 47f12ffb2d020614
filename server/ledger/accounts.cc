/*
 * Wraps auth::users for the household API: profile() turns a missing account into an
 * unauthenticated error, and remove() takes the account out of its household and then deletes it,
 * all in one transaction.
 */
#include "ledger/accounts.h"

#include "ledger/household.h"

namespace bilvaro::ledger::accounts {

Result<Profile> profile(store::Database& db, const std::string& user_id) {
  auto found = auth::users::profile(db, user_id);
  if (!found) return found.error();
  // The query worked but matched no account, so the caller is told it is no longer signed in.
  if (!*found) return Error{Fault::unauthenticated, "UNAUTHORIZED", "The account no longer exists"};
  return std::move(**found);
}

Status remove(store::Database& db, const std::string& user_id) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto membership = household_id_of(c, user_id);
    if (!membership) return membership.error();
    if (*membership) {
      const std::string& hid = **membership;
      // Any failing step returns its status from the transaction body, so the account is deleted
      // only after its household part is handled.
      if (auto h = lock(c, hid, true); !h) return h.error();
      if (auto s = leave(c, hid, user_id); !s) return s;
    }
    // Sessions, refresh tokens, identities and pending codes refer to the account
    // ON DELETE CASCADE.
    return auth::users::remove(c, user_id);
  });
}

}  // namespace bilvaro::ledger::accounts
