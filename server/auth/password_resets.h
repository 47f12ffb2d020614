// Password-reset links an operator hands to an account's owner. A link's token is 256 random
// bits, stored only as its SHA-256 like the other tokens here; it is good for one use within
// 24 hours. Redeeming it sets a new password and signs the account out everywhere, so a
// device that knew the old password keeps no session.
#pragma once

#include <cstdint>
#include <string>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::auth::password_resets {

inline constexpr std::int64_t kLifetime = 24 * 3600;

struct Issued {
  std::string token;  // in the clear: for the link only, never stored
  std::int64_t expires_at = 0;
};

// A new reset token for the account `user_id`. Earlier tokens of the account stay good until
// they expire or one of them is redeemed.
Result<Issued> issue(store::Database& db, const std::string& user_id, std::int64_t now);

// Takes back an issued token whose link never reached its owner.
Status withdraw(store::Database& db, const std::string& token);

// Sets `password` as the account's password (hashed as sign-up hashes it; an address not yet
// confirmed counts as confirmed, see users::set_password), uses up every outstanding reset
// token of the account and revokes all its sessions, in one transaction.
// A token that is unknown, used or expired is refused alike, as "reset_token_invalid",
// and then nothing changes. The password's rules are the caller's.
Status redeem(store::Database& db, const std::string& token, const std::string& password,
              std::int64_t now);

}  // namespace bilvaro::auth::password_resets
