#include "auth/password_resets.h"

#include "auth/password.h"
#include "auth/sessions.h"
#include "auth/users.h"
#include "util/crypto.h"

namespace bilvaro::auth::password_resets {

Result<Issued> issue(store::Database& db, const std::string& user_id, std::int64_t now) {
  Issued issued{random_token(32), now + kLifetime};
  auto stored = db.query(
      "INSERT INTO password_resets (token_hash, user_id, created_at, expires_at) "
      "VALUES (?, ?, ?, ?)",
      {sha256_hex(issued.token), user_id, std::to_string(now), std::to_string(issued.expires_at)});
  if (!stored) return stored.error();
  return issued;
}

Status withdraw(store::Database& db, const std::string& token) {
  auto dropped = db.query("DELETE FROM password_resets WHERE token_hash = ?", {sha256_hex(token)});
  if (!dropped) return dropped.error();
  return {};
}

Status redeem(store::Database& db, const std::string& token, const std::string& password,
              std::int64_t now) {
  const Error refused = Error::bad_request("reset_token_invalid",
                                           "The password-reset link is unknown, used or expired");
  // Hashed before the transaction: the hash takes tens of milliseconds, and on SQLite the
  // transaction holds the write lock.
  auto hash = hash_password(password);
  if (!hash) return Error::internal("password hashing failed");
  std::string token_hash = sha256_hex(token);
  std::string t = std::to_string(now);
  bool valid = false;
  Status s = db.transaction([&](store::Connection& c) -> Status {
    // The conditional update claims the token: of two redemptions at once only one wins.
    auto claimed = c.query(
        "UPDATE password_resets SET used_at = ? "
        "WHERE token_hash = ? AND used_at IS NULL AND expires_at > ?",
        {t, token_hash, t});
    if (!claimed) return claimed.error();
    if (claimed->affected != 1) return {};
    auto owner = c.query("SELECT user_id FROM password_resets WHERE token_hash = ?", {token_hash});
    if (!owner) return owner.error();
    const std::string user_id = owner->text(0, owner->column("user_id"));
    if (auto set = users::set_password(c, user_id, *hash, now); !set) return set;
    // The account's other links would undo this new password; they go with it.
    auto others =
        c.query("UPDATE password_resets SET used_at = ? WHERE user_id = ? AND used_at IS NULL",
                {t, user_id});
    if (!others) return others.error();
    if (auto signed_out = SessionStore::revoke_all(c, user_id, now); !signed_out) return signed_out;
    valid = true;
    return {};
  });
  if (!s) return s;
  if (!valid) return refused;
  return {};
}

}  // namespace bilvaro::auth::password_resets
