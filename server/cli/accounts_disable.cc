// The `accounts disable` and `accounts enable` commands (declared in commands.h).
#include <chrono>
#include <cstdio>

#include "auth/sessions.h"
#include "auth/users.h"
#include "cli/account_lookup.h"
#include "cli/commands.h"

namespace bilvaro::cli {

// Disabling and revoking the sessions are one transaction: once it commits, no session of the
// account is active (so /api/v2 refuses its access tokens at their next request) and no
// sign-in or refresh can open a new one.
int accounts_set_disabled(store::Database& db, const std::string& id_or_email, bool disable,
                          const Clock& clock) {
  auto account = find_account(db, id_or_email);
  if (!account) return fail(account.error().message);
  auto now = std::chrono::duration_cast<std::chrono::seconds>(clock().time_since_epoch()).count();
  bool changed = false;
  Status done = db.transaction([&](store::Connection& c) -> Status {
    auto set = auth::users::set_disabled(c, account->id,
                                         disable ? std::optional<std::int64_t>(now) : std::nullopt);
    if (!set) return set.error();
    changed = *set;
    if (!disable) return {};
    return auth::revoke_all_sessions(c, account->id, now);
  });
  if (!done) return fail(done.error().message);
  std::string who = account->email + " (" + account->id + ")";
  if (!changed) {
    std::printf("%s was %s; nothing changed\n", who.c_str(),
                disable ? "already disabled" : "not disabled");
  } else if (disable) {
    std::printf("disabled %s: it cannot sign in, and its sessions have ended\n", who.c_str());
  } else {
    std::printf("enabled %s: it can sign in again\n", who.c_str());
  }
  return 0;
}

}  // namespace bilvaro::cli
