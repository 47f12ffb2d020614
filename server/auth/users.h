// The account aggregate in the database: users, their external identities and their pending
// mail confirmations. All SQL on these three tables is here; the sign-in flows (auth/service)
// and the household API (ledger/accounts) call it. Functions that take a Connection run in
// the caller's transaction, so a flow that reads and then writes keeps both in one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::auth::users {

// --- The account as the sign-in flows show it ---

struct Account {
  std::string id, email;
  std::optional<std::int64_t> email_confirmed_at;
  std::int64_t created_at = 0, updated_at = 0;
  std::optional<std::int64_t> last_sign_in_at;
  std::optional<std::int64_t> disabled_at;  // set while an operator has disabled it
  bool has_password = false;
  std::vector<std::string> identity_providers;  // in name order
};
// nullopt when there is no such account.
Result<std::optional<Account>> find(store::Database& db, const std::string& id);

// The account registered under an address, if any.
struct Registered {
  std::string id;
  bool confirmed = false;
};
Result<std::optional<Registered>> by_email(store::Connection& c, const std::string& email);

// What a password sign-in checks: the account's password and, while the address is not
// confirmed, the password waiting in its newest unused confirmation.
struct Credentials {
  std::string id;
  std::optional<std::string> password_hash;
  bool confirmed = false;
  std::optional<std::string> pending_password_hash;
};
Result<std::optional<Credentials>> credentials(store::Database& db, const std::string& email);

// A new account. Without `password_hash` it signs in only through an identity; without
// `confirmed_at` its address is still to be confirmed. The unique address makes a second
// account for one address fail as "constraint_violation".
Status create(store::Connection& c, const std::string& id, const std::string& email,
              const std::optional<std::string>& password_hash,
              const std::optional<std::int64_t>& confirmed_at, std::int64_t now);

// Confirms an account whose address had not been proven, replacing its password with
// `password_hash` (none: no password) and dropping its pending confirmations.
Status confirm_unproven(store::Connection& c, const std::string& id,
                        const std::optional<std::string>& password_hash, std::int64_t now);

// Sets the password the account's owner chose through a reset link. An address not confirmed
// yet counts as confirmed from now on, since the link came from the operator or through the
// mailbox; the account's pending confirmations go, so none brings back another password.
Status set_password(store::Connection& c, const std::string& id, const std::string& password_hash,
                    std::int64_t now);

// Records a sign-in; false, recording nothing, when the account is disabled. The check and
// the write are one statement, so a sign-in that meets a disable being committed waits for
// it and is refused.
Result<bool> record_sign_in(store::Connection& c, const std::string& id, std::int64_t now);

// --- Operators' view and switches ---

// Every account, oldest first, with what an operator needs to tell them apart.
struct Listed {
  std::string id, email;
  std::int64_t created_at = 0;
  std::optional<std::int64_t> last_sign_in_at, disabled_at;
};
Result<std::vector<Listed>> list(store::Database& db);

// Disables the account (`at`: when) or enables it again (nullopt). False when it already
// was in that state, changing nothing (a repeated disable keeps its first time).
Result<bool> set_disabled(store::Connection& c, const std::string& id,
                          std::optional<std::int64_t> at);

// --- External identities ---

// The account an identity of `provider` with subject `subject` is linked to.
Result<std::optional<std::string>> linked(store::Connection& c, const std::string& provider,
                                          const std::string& subject);
Status link(store::Connection& c, const std::string& provider, const std::string& subject,
            const std::string& user_id, const std::string& email, std::int64_t now);

// --- Pending mail confirmations (only hashes of their tokens are stored) ---

struct Confirmation {
  std::string token_hash;
  std::string user_id;
  std::optional<std::string> code_challenge;
  std::string password_hash;  // takes effect when the link is followed
  std::string redirect_to;
  std::int64_t expires_at = 0;
};
// Replaces the account's pending confirmations by this one.
Status replace_confirmation(store::Connection& c, const Confirmation& confirmation);
// Drops one confirmation whose link never reached the mailbox.
Status drop_confirmation(store::Database& db, const std::string& token_hash);
// The unused confirmation with this token hash, expired or not.
Result<std::optional<Confirmation>> pending_confirmation(store::Connection& c,
                                                         const std::string& token_hash);
// Uses the confirmation up and confirms its account with its password. False when the
// account was confirmed meanwhile in another way (its password then stays).
Result<bool> confirm(store::Connection& c, const Confirmation& confirmation, std::int64_t now);

// --- The account as the household API shows it ---

struct Profile {
  std::string id, email, name, locale, timezone;
  bool notify[4] = {true, true, true, true};  // partner, fixed, budget, briefing
};
inline constexpr const char* kPrefKeys[] = {"partner", "fixed", "budget", "briefing"};
Result<std::optional<Profile>> profile(store::Database& db, const std::string& id);

struct Change {
  std::optional<std::string> locale, timezone, name;
  std::optional<bool> notify[4];  // by kPrefKeys
};
// Writes only the columns given.
Status update(store::Database& db, const std::string& id, const Change& change, std::int64_t now);

// Makes sure an account of an external authentication service exists here. False when it
// exists and is disabled: its tokens then count for nothing here.
Result<bool> ensure(store::Database& db, const std::string& id, const std::string& email,
                    std::int64_t now);

// Deletes the account row; its sessions, refresh tokens, identities, codes and
// confirmations go with it by the database's cascades.
Status remove(store::Connection& c, const std::string& id);

}  // namespace bilvaro::auth::users
