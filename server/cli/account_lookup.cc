/*
 * Resolves an operator's account argument by trying it as an e-mail address first, then reading
 * the profile of the resulting id.
 */
#include "cli/account_lookup.h"

#include "auth/service/wire.h"

namespace bilvaro::cli {

Result<auth::users::Profile> find_account(store::Database& db, const std::string& id_or_email) {
  std::string id = id_or_email;
  if (auto email = auth::normalize_email(id_or_email)) {
    Result<std::optional<auth::users::Registered>> found = std::optional<auth::users::Registered>();
    Status read = db.transaction([&](store::Connection& c) -> Status {
      found = auth::users::by_email(c, *email);
      return found ? Status() : Status(found.error());
    });
    if (!read) return read.error();
    // An unregistered address leaves id as the raw argument, which is then tried as an id.
    if (*found) id = (**found).id;
  }
  auto profile = auth::users::profile(db, id);
  if (!profile) return profile.error();
  if (!*profile) {
    return Error{Fault::not_found, "not_found", "no account with id or e-mail " + id_or_email};
  }
  return std::move(**profile);
}

}  // namespace bilvaro::cli
