// How the operator commands name an account: by its id or by its e-mail address.
#pragma once

#include <string>

#include "auth/users.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::cli {

// The account `id_or_email` names: its id, or its e-mail address as sign-in reads one (case
// and surrounding spaces do not matter). not_found, with a message that quotes what was
// given, when there is no such account.
Result<auth::users::Account> find_account(store::Database& db, const std::string& id_or_email);

}  // namespace bilvaro::cli
