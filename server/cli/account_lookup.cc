#include "cli/account_lookup.h"

#include "auth/service/wire.h"

namespace bilvaro::cli {

Result<auth::users::Account> find_account(store::Database& db, const std::string& id_or_email) {
  std::string id = id_or_email;
  if (auto email = auth::normalize_email(id_or_email)) {
    std::optional<auth::users::Registered> registered;
    Status read = db.transaction([&](store::Connection& c) -> Status {
      auto found = auth::users::by_email(c, *email);
      if (!found) return found.error();
      registered = std::move(*found);
      return {};
    });
    if (!read) return read.error();
    if (registered) id = registered->id;
  }
  auto found = auth::users::find(db, id);
  if (!found) return found.error();
  if (!*found) {
    return Error{Fault::not_found, "user_not_found",
                 "no account with id or e-mail \"" + id_or_email +
                     "\"; `bilvaro-server accounts list` shows every account"};
  }
  return std::move(**found);
}

}  // namespace bilvaro::cli
