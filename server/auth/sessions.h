// Sessions, their refresh tokens and the one-time codes that open them, in the database.
//
// A refresh token is 256 random bits, stored only as its SHA-256. Each use rotates it:
// the used token is marked and a new one issued. Presenting a token that was already
// used means it was copied, so the whole session is revoked (reuse detection).
//
// On SQLite, rotations go through a group commit: concurrent refreshes share one
// transaction and one sync of the log, each in its own savepoint, and each is answered only
// once that transaction has committed. Within the shared transaction they run one after
// another, so of two uses of one token the second still finds it used and revokes the
// session. PostgreSQL runs each rotation in its own transaction: it runs them side by side
// and already lets commits that wait at once share one flush of its log, so a batch here
// would only queue them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/batch_writer.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::auth {

struct SessionGrant {
  std::string session_id;
  std::string user_id;
  std::string provider;
  std::string refresh_token;  // the new token, in the clear: handed to the client only
};

enum class LogoutScope { kLocal, kGlobal, kOthers };

// The refusal of a sign-in or a refresh for an account an operator has disabled.
Error account_disabled();

// Inside the caller's transaction: revokes every session of the account that is still
// active (what disabling an account does to the sessions it had).
Status revoke_all_sessions(store::Connection& c, const std::string& user_id, std::int64_t now);

class SessionStore {
 public:
  explicit SessionStore(store::Database& db) : db_(db), rotations_(db) {}

  // Creates a session inside the caller's transaction.
  Result<SessionGrant> create(store::Connection& c, const std::string& user_id,
                              const std::string& provider, std::int64_t now);

  // A one-time code that opens a session for whoever shows the verifier of its PKCE
  // challenge; stored only as its hash, inside the caller's transaction.
  struct Code {
    std::string user_id;
    std::string provider;
    std::string code_challenge;
    std::int64_t expires_at = 0;
  };
  Status add_code(store::Connection& c, const std::string& code_hash, const Code& code);
  // Uses the code up, expired or not, so that a wrong verifier cannot be retried; nullopt
  // when there is no such code or it was used before (also by a concurrent claim).
  Result<std::optional<Code>> claim_code(store::Connection& c, const std::string& code_hash,
                                         std::int64_t now);
  // Refused with account_disabled() while the session's account is disabled.
  Result<SessionGrant> rotate(const std::string& refresh_token, std::int64_t now);
  // True when the session exists, belongs to `user_id` and has not been revoked: a token
  // counts only together with a session of its own subject.
  Result<bool> active(const std::string& session_id, const std::string& user_id);
  Status revoke(const std::string& session_id, const std::string& user_id, LogoutScope scope,
                std::int64_t now);
  // Ends every session of the account inside the caller's transaction (a new password).
  static Status revoke_all(store::Connection& c, const std::string& user_id, std::int64_t now);

 private:
  store::Database& db_;
  store::BatchWriter rotations_;  // SQLite only
};

}  // namespace bilvaro::auth
