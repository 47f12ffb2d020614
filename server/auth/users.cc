/*
 * Reads and writes the users, identities and confirmations tables through parameterized
 * statements, with one small function per step of a sign-in or account flow. The helpers in the
 * anonymous namespace read the first result row by column name, so single-row lookups do not
 * depend on the SELECT's column order. Functions taking a Connection run inside the caller's
 * transaction, while those taking a Database issue their statements outside any transaction of the
 * caller's. Times are bound as decimal strings of the `now` value passed in.
 */
#include "auth/users.h"

#include <string_view>

#include "store/statement.h"
#include "util/text.h"

namespace bilvaro::auth::users {

namespace {

using store::status_of;

// The first row's column `name` (found by name, so the SELECT's order does not matter);
// nullopt for NULL.
std::optional<std::int64_t> time_or_none(const store::Rows& rows, std::string_view name) {
  // Each of these helpers reads row 0 only, so callers must have checked first that the result is
  // not empty.
  const std::size_t c = rows.column(name);
  if (rows.is_null(0, c)) return std::nullopt;
  return rows.integer(0, c);
}

std::optional<std::string> text_or_none(const store::Rows& rows, std::string_view name) {
  const std::size_t c = rows.column(name);
  if (rows.is_null(0, c)) return std::nullopt;
  return rows.text(0, c);
}

// The first row's column `name` as text ("" for NULL), as an integer (0 for NULL), or whether
// it is NULL.
const std::string& text(const store::Rows& rows, std::string_view name) {
  // Returns a reference into `rows`, so it must not outlive that result; callers copy it into
  // their structs at once.
  return rows.text(0, rows.column(name));
}
std::int64_t integer(const store::Rows& rows, std::string_view name) {
  return rows.integer(0, rows.column(name));
}
bool is_null(const store::Rows& rows, std::string_view name) {
  return rows.is_null(0, rows.column(name));
}

}  // namespace

Result<std::optional<Account>> find(store::Database& db, const std::string& id) {
  // has_password is computed in SQL, so the password hash itself is never read into the Account.
  auto rows = db.query(
      "SELECT id, email, email_confirmed_at, created_at, updated_at, last_sign_in_at, "
      "disabled_at, CASE WHEN password_hash IS NULL THEN 0 ELSE 1 END AS has_password FROM users "
      "WHERE id = ?",
      {id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Account>();
  Account a{.id = text(*rows, "id"),
            .email = text(*rows, "email"),
            .email_confirmed_at = time_or_none(*rows, "email_confirmed_at"),
            .created_at = integer(*rows, "created_at"),
            .updated_at = integer(*rows, "updated_at"),
            .last_sign_in_at = time_or_none(*rows, "last_sign_in_at"),
            .disabled_at = time_or_none(*rows, "disabled_at"),
            .has_password = integer(*rows, "has_password") != 0,
            .identity_providers = {}};
  // A second query lists the linked providers in name order; a row whose provider is NULL is
  // skipped.
  auto ids = db.query("SELECT provider FROM identities WHERE user_id = ? ORDER BY provider", {id});
  if (!ids) return ids.error();
  const std::size_t provider = ids->column("provider");
  for (const auto& row : ids->rows) {
    if (row[provider]) a.identity_providers.push_back(*row[provider]);
  }
  return std::optional<Account>(std::move(a));
}

Result<std::optional<Registered>> by_email(store::Connection& c, const std::string& email) {
  auto rows = c.query("SELECT id, email_confirmed_at FROM users WHERE email = ?", {email});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Registered>();
  return std::optional<Registered>(
      Registered{.id = text(*rows, "id"), .confirmed = !is_null(*rows, "email_confirmed_at")});
}

Result<std::optional<Credentials>> credentials(store::Database& db, const std::string& email) {
  // The subquery picks the newest unused confirmation by expires_at, expired or not. Its password
  // stays on offer to sign-in until a newer confirmation replaces it or it is used. With none, the
  // column is NULL and pending_password_hash is nullopt.
  auto rows = db.query(
      "SELECT u.id AS id, u.password_hash AS password_hash, "
      "u.email_confirmed_at AS email_confirmed_at, "
      "(SELECT c.password_hash FROM confirmations c WHERE c.user_id = u.id "
      " AND c.used_at IS NULL ORDER BY c.expires_at DESC LIMIT 1) AS pending_password_hash "
      "FROM users u WHERE u.email = ?",
      {email});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Credentials>();
  return std::optional<Credentials>(
      Credentials{.id = text(*rows, "id"),
                  .password_hash = text_or_none(*rows, "password_hash"),
                  .confirmed = !is_null(*rows, "email_confirmed_at"),
                  .pending_password_hash = text_or_none(*rows, "pending_password_hash")});
}

Status create(store::Connection& c, const std::string& id, const std::string& email,
              const std::optional<std::string>& password_hash,
              const std::optional<std::int64_t>& confirmed_at, std::int64_t now) {
  std::string t = std::to_string(now);
  store::Value confirmed;
  // Without confirmed_at the Value stays default-constructed, leaving the address to be confirmed;
  // with it, a confirmed_at of 1700 is bound as "1700".
  if (confirmed_at) confirmed = std::to_string(*confirmed_at);
  return status_of(
      c.query("INSERT INTO users (id, email, name, password_hash, email_confirmed_at, created_at, "
              "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
              {id, email, default_display_name(email), password_hash, confirmed, t, t}));
}

Status confirm_unproven(store::Connection& c, const std::string& id,
                        const std::optional<std::string>& password_hash, std::int64_t now) {
  std::string t = std::to_string(now);
  auto confirmed = c.query(
      "UPDATE users SET password_hash = ?, email_confirmed_at = ?, updated_at = ? WHERE id = ?",
      {password_hash, t, t, id});
  if (!confirmed) return confirmed.error();
  // Dropping the account's confirmations after the update leaves no pending link whose password
  // could still be offered or applied.
  return status_of(c.query("DELETE FROM confirmations WHERE user_id = ?", {id}));
}

Status set_password(store::Connection& c, const std::string& id, const std::string& password_hash,
                    std::int64_t now) {
  std::string t = std::to_string(now);
  auto set = c.query(
      "UPDATE users SET password_hash = ?, email_confirmed_at = COALESCE(email_confirmed_at, ?), "
      "updated_at = ? WHERE id = ?",
      {password_hash, t, t, id});
  if (!set) return set.error();
  return status_of(c.query("DELETE FROM confirmations WHERE user_id = ?", {id}));
}

Result<bool> record_sign_in(store::Connection& c, const std::string& id, std::int64_t now) {
  auto r = c.query("UPDATE users SET last_sign_in_at = ? WHERE id = ? AND disabled_at IS NULL",
                   {std::to_string(now), id});
  if (!r) return r.error();
  // Zero rows affected means either a disabled account or no row with this id; both come back as
  // false.
  return r->affected == 1;
}

Result<std::vector<Listed>> list(store::Database& db) {
  auto rows = db.query(
      "SELECT id, email, created_at, last_sign_in_at, disabled_at FROM users "
      "ORDER BY created_at, id");
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id"), email = rows->column("email"),
                    created = rows->column("created_at"), last = rows->column("last_sign_in_at"),
                    disabled = rows->column("disabled_at");
  auto time_at = [&](std::size_t r, std::size_t c) -> std::optional<std::int64_t> {
    if (rows->is_null(r, c)) return std::nullopt;
    return rows->integer(r, c);
  };
  std::vector<Listed> out;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    // last_sign_in_at and disabled_at go through time_at, so NULL becomes nullopt rather than 0.
    out.push_back({rows->take_text(r, id), rows->take_text(r, email), rows->integer(r, created),
                   time_at(r, last), time_at(r, disabled)});
  }
  return out;
}

Result<bool> set_disabled(store::Connection& c, const std::string& id,
                          std::optional<std::int64_t> at) {
  // The state guard in each WHERE makes a no-op affect zero rows; an unknown id likewise yields
  // false rather than an error.
  auto r = at ? c.query("UPDATE users SET disabled_at = ? WHERE id = ? AND disabled_at IS NULL",
                        {std::to_string(*at), id})
              : c.query(
                    "UPDATE users SET disabled_at = NULL WHERE id = ? AND "
                    "disabled_at IS NOT NULL",
                    {id});
  if (!r) return r.error();
  return r->affected == 1;
}

Result<std::optional<std::string>> linked(store::Connection& c, const std::string& provider,
                                          const std::string& subject) {
  // Matched on provider and subject only; the stored email plays no part in finding the account.
  auto rows = c.query("SELECT user_id FROM identities WHERE provider = ? AND provider_id = ?",
                      {provider, subject});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<std::string>();
  return std::optional<std::string>(text(*rows, "user_id"));
}

Status link(store::Connection& c, const std::string& provider, const std::string& subject,
            const std::string& user_id, const std::string& email, std::int64_t now) {
  return status_of(
      c.query("INSERT INTO identities (provider, provider_id, user_id, email, created_at) "
              "VALUES (?, ?, ?, ?, ?)",
              {provider, subject, user_id, email, std::to_string(now)}));
}

Status replace_confirmation(store::Connection& c, const Confirmation& confirmation) {
  // Deleting first leaves this as the account's only confirmation, so a link mailed earlier no
  // longer finds a row once a new one is stored.
  auto dropped = c.query("DELETE FROM confirmations WHERE user_id = ?", {confirmation.user_id});
  if (!dropped) return dropped.error();
  return status_of(
      c.query("INSERT INTO confirmations (token_hash, user_id, code_challenge, password_hash, "
              "redirect_to, expires_at) VALUES (?, ?, ?, ?, ?, ?)",
              {confirmation.token_hash, confirmation.user_id, confirmation.code_challenge,
               confirmation.password_hash, confirmation.redirect_to,
               std::to_string(confirmation.expires_at)}));
}

Status drop_confirmation(store::Database& db, const std::string& token_hash) {
  return status_of(db.query("DELETE FROM confirmations WHERE token_hash = ?", {token_hash}));
}

Result<std::optional<Confirmation>> pending_confirmation(store::Connection& c,
                                                         const std::string& token_hash) {
  // password_hash is read with text(), so a NULL there comes back as "", while code_challenge
  // keeps NULL as nullopt.
  auto rows = c.query(
      "SELECT user_id, code_challenge, password_hash, redirect_to, expires_at FROM "
      "confirmations WHERE token_hash = ? AND used_at IS NULL",
      {token_hash});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Confirmation>();
  return std::optional<Confirmation>(
      Confirmation{.token_hash = token_hash,
                   .user_id = text(*rows, "user_id"),
                   .code_challenge = text_or_none(*rows, "code_challenge"),
                   .password_hash = text(*rows, "password_hash"),
                   .redirect_to = text(*rows, "redirect_to"),
                   .expires_at = integer(*rows, "expires_at")});
}

Result<bool> confirm(store::Connection& c, const Confirmation& confirmation, std::int64_t now) {
  std::string t = std::to_string(now);
  // The token is marked used first and unconditionally, so even when the account turns out to be
  // confirmed already, pending_confirmation no longer returns this link.
  auto used = c.query("UPDATE confirmations SET used_at = ? WHERE token_hash = ?",
                      {t, confirmation.token_hash});
  if (!used) return used.error();
  auto confirmed = c.query(
      "UPDATE users SET email_confirmed_at = ?, password_hash = ?, updated_at = ? "
      "WHERE id = ? AND email_confirmed_at IS NULL",
      {t, confirmation.password_hash, t, confirmation.user_id});
  // Zero rows affected also results when no user has this id.
  if (!confirmed) return confirmed.error();
  return confirmed->affected == 1;
}

Result<std::optional<Profile>> profile(store::Database& db, const std::string& id) {
  auto rows = db.query(
      "SELECT id, email, name, locale, timezone, notify_partner, notify_fixed, notify_budget, "
      "notify_briefing FROM users WHERE id = ?",
      {id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Profile>();
  Profile p{.id = text(*rows, "id"),
            .email = text(*rows, "email"),
            .name = text(*rows, "name"),
            .locale = text(*rows, "locale"),
            .timezone = text(*rows, "timezone")};
  for (std::size_t i = 0; i < 4; ++i) {
    // The column name is built from kPrefKeys, so i = 1 reads notify_fixed into notify[1]; any
    // nonzero value counts as on.
    p.notify[i] = integer(*rows, std::string("notify_") + kPrefKeys[i]) != 0;
  }
  return std::optional<Profile>(std::move(p));
}

Status update(store::Database& db, const std::string& id, const Change& change, std::int64_t now) {
  store::SetList set;
  if (change.locale) set.add("locale", *change.locale);
  if (change.timezone) set.add("timezone", *change.timezone);
  if (change.name) set.add("name", *change.name);
  // Only name, locale and timezone move updated_at; a change to the notification switches alone
  // leaves it as it was.
  if (change.locale || change.timezone || change.name) set.add("updated_at", std::to_string(now));
  for (std::size_t i = 0; i < 4; ++i) {
    // The column comes from the fixed list of keys, never from the request.
    if (change.notify[i])
      set.add(std::string("notify_") + kPrefKeys[i], *change.notify[i] ? "1" : "0");
  }
  // A Change with nothing set sends no statement and succeeds.
  if (set.empty()) return {};
  // The id goes after the SET values because its placeholder, in the WHERE clause, comes last in
  // the statement.
  set.params.push_back(id);
  return status_of(db.query("UPDATE users SET " + set.sql + " WHERE id = ?", set.params));
}

Result<bool> ensure(store::Database& db, const std::string& id, const std::string& email,
                    std::int64_t now) {
  // Read first: every request of an external account comes here, and only its first one
  // needs a write.
  auto found = db.query("SELECT disabled_at FROM users WHERE id = ?", {id});
  if (!found) return found.error();
  // An existing row answers from disabled_at: NULL means enabled, giving true; a set time means
  // disabled, giving false.
  if (!found->empty()) return is_null(*found, "disabled_at");
  std::string t = std::to_string(now);
  // The new account is confirmed from the start and has no password. ON CONFLICT DO NOTHING lets a
  // concurrent first request that inserted between the read and this statement win without an
  // error.
  auto created = db.query(
      "INSERT INTO users (id, email, name, email_confirmed_at, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
      {id, email, default_display_name(email), t, t, t});
  if (!created) return created.error();
  return true;
}

Status remove(store::Connection& c, const std::string& id) {
  return status_of(c.query("DELETE FROM users WHERE id = ?", {id}));
}

}  // namespace bilvaro::auth::users
