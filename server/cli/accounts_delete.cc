// The `accounts delete` command (declared in commands.h).
#include <cstdio>

#include "cli/account_lookup.h"
#include "cli/commands.h"
#include "ledger/accounts.h"
#include "ledger/household.h"

namespace bilvaro::cli {

// Removes the account as deleting it from the app does (ledger::accounts::remove), so the
// household's fate is the same: a household of one goes whole, a shared one keeps the other
// members and loses only what was this account's own. Without `yes` it only tells what
// would go.
int accounts_delete(store::Database& db, const std::string& id_or_email, bool yes) {
  auto account = find_account(db, id_or_email);
  if (!account) return fail(account.error().message);
  std::string who = account->email + " (" + account->id + ")";
  if (!yes) {
    auto household = ledger::household_of(db, account->id);
    if (!household) return fail(household.error().message);
    std::printf("would delete the account %s with its sessions and sign-in identities\n",
                who.c_str());
    if (*household) {
      const auto& h = **household;
      auto members = ledger::members(db, h.id);
      if (!members) return fail(members.error().message);
      std::string name = h.name + " (" + h.id + ")";
      if (members->size() <= 1) {
        std::printf("and its household %s, of which it is the only member, with everything in it\n",
                    name.c_str());
      } else {
        std::printf(
            "and its own entries, fixed costs and notices in the household %s, which stays with "
            "its %zu other member%s\n",
            name.c_str(), members->size() - 1, members->size() == 2 ? "" : "s");
      }
    }
    return fail("nothing deleted: add --yes to delete");
  }
  if (auto removed = ledger::accounts::remove(db, account->id); !removed) {
    return fail(removed.error().message);
  }
  std::printf("deleted the account %s\n", who.c_str());
  return 0;
}

}  // namespace bilvaro::cli
