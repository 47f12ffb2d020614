/*
 * Keeps sessions, their refresh tokens and one-time authorization codes in the database, storing
 * only SHA-256 hashes of tokens and codes. A session starts with its first refresh token; rotate
 * marks the token shown as used and issues a new one, and showing a token that was already used
 * revokes the whole session. Codes are added inside the caller's transaction and claimed at most
 * once through a conditional update. Functions that take a Connection run in the caller's
 * transaction, while rotate, active and revoke go through db_ themselves. Timestamps are Unix
 * seconds, passed as text parameters.
 */
#include "auth/sessions.h"

#include "util/crypto.h"

namespace bilvaro::auth {

namespace {
// An unknown token and one whose session is revoked get the same answer, so a caller cannot tell
// them apart.
Error not_found() {
  return Error::bad_request("refresh_token_not_found",
                            "Invalid Refresh Token: Refresh Token Not Found");
}
}  // namespace

Error account_disabled() {
  return Error::bad_request("user_banned", "This account has been disabled");
}

Status revoke_all_sessions(store::Connection& c, const std::string& user_id, std::int64_t now) {
  // Only sessions not yet revoked are updated, so earlier revocation times stay as they were.
  auto r = c.query("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL",
                   {std::to_string(now), user_id});
  if (!r) return r.error();
  return {};
}

Result<SessionGrant> SessionStore::create(store::Connection& c, const std::string& user_id,
                                          const std::string& provider, std::int64_t now) {
  // The grant holds the plain refresh token for the caller, and only its hash goes into the table.
  SessionGrant grant{random_uuid(), user_id, provider, random_token(32)};
  // created_at and refreshed_at start equal.
  std::string t = std::to_string(now);
  auto s = c.query(
      "INSERT INTO sessions (id, user_id, provider, created_at, refreshed_at) "
      "VALUES (?, ?, ?, ?, ?)",
      {grant.session_id, user_id, provider, t, t});
  if (!s) return s.error();
  auto r =
      c.query("INSERT INTO refresh_tokens (token_hash, session_id, created_at) VALUES (?, ?, ?)",
              {sha256_hex(grant.refresh_token), grant.session_id, t});
  if (!r) return r.error();
  return grant;
}

Status SessionStore::add_code(store::Connection& c, const std::string& code_hash,
                              const Code& code) {
  auto r = c.query(
      "INSERT INTO auth_codes (code_hash, user_id, provider, code_challenge, expires_at) "
      "VALUES (?, ?, ?, ?, ?)",
      {code_hash, code.user_id, code.provider, code.code_challenge,
       std::to_string(code.expires_at)});
  if (!r) return r.error();
  return {};
}

Result<std::optional<SessionStore::Code>> SessionStore::claim_code(store::Connection& c,
                                                                   const std::string& code_hash,
                                                                   std::int64_t now) {
  auto found = c.query(
      "SELECT user_id, provider, code_challenge, expires_at, used_at FROM auth_codes "
      "WHERE code_hash = ?",
      {code_hash});
  if (!found) return found.error();
  // An unknown code and a used one give the same result: an empty optional, with no error.
  if (found->empty() || !found->is_null(0, found->column("used_at"))) return std::optional<Code>();
  auto claimed =
      c.query("UPDATE auth_codes SET used_at = ? WHERE code_hash = ? AND used_at IS NULL",
              {std::to_string(now), code_hash});
  if (!claimed) return claimed.error();
  if (claimed->affected != 1) return std::optional<Code>();
  // expires_at is not compared with now here; the caller gets it in the Code and must check it.
  return std::optional<Code>(Code{.user_id = found->text(0, found->column("user_id")),
                                  .provider = found->text(0, found->column("provider")),
                                  .code_challenge = found->text(0, found->column("code_challenge")),
                                  .expires_at = found->integer(0, found->column("expires_at"))});
}

Result<SessionGrant> SessionStore::rotate(const std::string& refresh_token, std::int64_t now) {
  std::optional<Error> refused;
  SessionGrant grant;
  std::string hash = sha256_hex(refresh_token);
  std::string t = std::to_string(now);
  store::BatchWriter::Body body = [&](store::Connection& c) -> Result<store::Rows> {
    // The body may run more than once when a retry happens, so each run clears the refusal left by
    // the last one.
    refused.reset();
    auto found = c.query(
        "SELECT rt.session_id AS session_id, rt.used_at AS used_at, s.user_id AS user_id, "
        "s.provider AS provider, s.revoked_at AS revoked_at, u.disabled_at AS disabled_at "
        "FROM refresh_tokens rt JOIN sessions s ON s.id = rt.session_id "
        "JOIN users u ON u.id = s.user_id WHERE rt.token_hash = ?",
        {hash});
    if (!found) return found.error();
    // Disabling revoked the account's sessions too; its own answer comes first so the
    // client learns why.
    if (!found->empty() && !found->is_null(0, found->column("disabled_at"))) {
      refused = account_disabled();
      // Returning success with refused set lets the write finish, and rotate then answers with the
      // refusal.
      return store::Rows{};
    }
    if (found->empty() || !found->is_null(0, found->column("revoked_at"))) {
      refused = not_found();
      return store::Rows{};
    }
    grant.session_id = found->text(0, found->column("session_id"));
    grant.user_id = found->text(0, found->column("user_id"));
    grant.provider = found->text(0, found->column("provider"));
    // Claiming the token with a conditional update makes two concurrent uses of one
    // token resolve to exactly one winner on both engines.
    auto claimed = found->is_null(0, found->column("used_at"))
                       ? c.query(
                             "UPDATE refresh_tokens SET used_at = ? "
                             "WHERE token_hash = ? AND used_at IS NULL",
                             {t, hash})
                       : Result<store::Rows>(store::Rows{});
    if (!claimed) return claimed.error();
    // Reaching here means the token was not claimed by this call, either because it was already
    // used or because a concurrent use won; either way the session is revoked.
    if (claimed->affected != 1) {
      auto revoked =
          c.query("UPDATE sessions SET revoked_at = ? WHERE id = ?", {t, grant.session_id});
      if (!revoked) return revoked.error();
      refused =
          Error::bad_request("refresh_token_already_used", "Invalid Refresh Token: Already Used");
      return store::Rows{};  // commit the revocation
    }
    // The new token shares the session, and the old one keeps its used_at, so a later reuse of it
    // is still detected.
    grant.refresh_token = random_token(32);
    auto inserted =
        c.query("INSERT INTO refresh_tokens (token_hash, session_id, created_at) VALUES (?, ?, ?)",
                {sha256_hex(grant.refresh_token), grant.session_id, t});
    if (!inserted) return inserted.error();
    // The result of this last update is the body's result.
    return c.query("UPDATE sessions SET refreshed_at = ? WHERE id = ?", {t, grant.session_id});
  };
  auto run = [&]() -> Result<store::Rows> {
    // On SQLite the body goes through the rotations_ writer; on other engines it runs in a
    // transaction of its own.
    if (db_.engine() == store::Engine::kSqlite) return rotations_.write(body);
    Result<store::Rows> rows = store::Rows{};
    Status s = db_.transaction([&](store::Connection& c) -> Status {
      rows = body(c);
      // An error from the body becomes the transaction's status, so the transaction fails instead
      // of committing.
      return rows ? Status() : Status(rows.error());
    });
    if (!s) return s.error();
    return rows;
  };
  // The database may fail a transaction to end a deadlock; it wrote nothing and runs again.
  auto written = run();
  // Only errors coded "retry" are run again, and at most three more times, so there are four
  // attempts in all.
  for (int retry = 0; retry < 3 && !written && written.error().code == "retry"; ++retry) {
    written = run();
  }
  if (!written) return written.error();
  // refused is checked only after a successful write, so a reuse revocation is already stored when
  // the refusal is returned.
  if (refused) return *refused;
  return grant;
}

Result<bool> SessionStore::active(const std::string& session_id, const std::string& user_id) {
  // user_id is matched too, so a session id of another account does not count as active.
  auto r = db_.query("SELECT 1 FROM sessions WHERE id = ? AND user_id = ? AND revoked_at IS NULL",
                     {session_id, user_id});
  if (!r) return r.error();
  return !r->empty();
}

Status SessionStore::revoke(const std::string& session_id, const std::string& user_id,
                            LogoutScope scope, std::int64_t now) {
  std::string t = std::to_string(now);
  Result<store::Rows> r = store::Rows{};
  switch (scope) {
    case LogoutScope::kLocal:
      // This updates the one session, matched by both id and user.
      r = db_.query("UPDATE sessions SET revoked_at = ? WHERE id = ? AND user_id = ?",
                    {t, session_id, user_id});
      break;
    case LogoutScope::kGlobal:
      // This revokes every still-active session of the account, the caller's own included.
      r = db_.query("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL",
                    {t, user_id});
      break;
    case LogoutScope::kOthers:
      // This revokes all of the account's active sessions except the caller's, which stays active.
      r = db_.query(
          "UPDATE sessions SET revoked_at = ? "
          "WHERE user_id = ? AND id <> ? AND revoked_at IS NULL",
          {t, user_id, session_id});
      break;
  }
  if (!r) return r.error();
  return {};
}

Status SessionStore::revoke_all(store::Connection& c, const std::string& user_id,
                                std::int64_t now) {
  // Runs on the caller's connection, so it commits or fails together with the caller's other
  // writes.
  auto r = c.query("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL",
                   {std::to_string(now), user_id});
  if (!r) return r.error();
  return {};
}

}  // namespace bilvaro::auth
