// How the operator's account commands name an account: by its id, or by its e-mail address
// written as at sign-in (case and surrounding spaces do not matter).
#pragma once

#include <string>

#include "auth/users.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::cli {

// The account with the id or e-mail address `id_or_email`; a "not_found" error that says
// "no account with id or e-mail …" when there is none.
Result<auth::users::Profile> find_account(store::Database& db, const std::string& id_or_email);

}  // namespace bilvaro::cli
