#include "auth/users.h"

#include "store/statement.h"
#include "util/text.h"

namespace bilvaro::auth::users {

namespace {

using store::status_of;

std::optional<std::int64_t> time_or_none(const store::Rows& rows, std::size_t r, std::size_t c) {
  if (rows.is_null(r, c)) return std::nullopt;
  return rows.integer(r, c);
}

std::optional<std::string> text_or_none(const store::Rows& rows, std::size_t r, std::size_t c) {
  if (rows.is_null(r, c)) return std::nullopt;
  return rows.text(r, c);
}

}  // namespace

Result<std::optional<Account>> find(store::Database& db, const std::string& id) {
  auto rows = db.query(
      "SELECT id, email, email_confirmed_at, created_at, updated_at, last_sign_in_at, "
      "CASE WHEN password_hash IS NULL THEN 0 ELSE 1 END FROM users WHERE id = ?",
      {id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Account>();
  Account a{rows->text(0, 0),          rows->text(0, 1),
            time_or_none(*rows, 0, 2), rows->integer(0, 3),
            rows->integer(0, 4),       time_or_none(*rows, 0, 5),
            rows->integer(0, 6) != 0,  {}};
  auto ids = db.query("SELECT provider FROM identities WHERE user_id = ? ORDER BY provider", {id});
  if (!ids) return ids.error();
  for (const auto& row : ids->rows) {
    if (row[0]) a.identity_providers.push_back(*row[0]);
  }
  return std::optional<Account>(std::move(a));
}

Result<std::optional<Registered>> by_email(store::Connection& c, const std::string& email) {
  auto rows = c.query("SELECT id, email_confirmed_at FROM users WHERE email = ?", {email});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Registered>();
  return std::optional<Registered>(Registered{rows->text(0, 0), !rows->is_null(0, 1)});
}

Result<std::optional<Credentials>> credentials(store::Database& db, const std::string& email) {
  auto rows = db.query(
      "SELECT u.id, u.password_hash, u.email_confirmed_at, "
      "(SELECT c.password_hash FROM confirmations c WHERE c.user_id = u.id "
      " AND c.used_at IS NULL ORDER BY c.expires_at DESC LIMIT 1) "
      "FROM users u WHERE u.email = ?",
      {email});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Credentials>();
  return std::optional<Credentials>(Credentials{rows->text(0, 0), text_or_none(*rows, 0, 1),
                                                !rows->is_null(0, 2), text_or_none(*rows, 0, 3)});
}

Status create(store::Connection& c, const std::string& id, const std::string& email,
              const std::optional<std::string>& password_hash,
              const std::optional<std::int64_t>& confirmed_at, std::int64_t now) {
  std::string t = std::to_string(now);
  store::Value confirmed;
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
  return status_of(c.query("DELETE FROM confirmations WHERE user_id = ?", {id}));
}

Status record_sign_in(store::Connection& c, const std::string& id, std::int64_t now) {
  return status_of(
      c.query("UPDATE users SET last_sign_in_at = ? WHERE id = ?", {std::to_string(now), id}));
}

Result<std::optional<std::string>> linked(store::Connection& c, const std::string& provider,
                                          const std::string& subject) {
  auto rows = c.query("SELECT user_id FROM identities WHERE provider = ? AND provider_id = ?",
                      {provider, subject});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<std::string>();
  return std::optional<std::string>(rows->text(0, 0));
}

Status link(store::Connection& c, const std::string& provider, const std::string& subject,
            const std::string& user_id, const std::string& email, std::int64_t now) {
  return status_of(
      c.query("INSERT INTO identities (provider, provider_id, user_id, email, created_at) "
              "VALUES (?, ?, ?, ?, ?)",
              {provider, subject, user_id, email, std::to_string(now)}));
}

Status replace_confirmation(store::Connection& c, const Confirmation& confirmation) {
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
  auto rows = c.query(
      "SELECT user_id, code_challenge, password_hash, redirect_to, expires_at FROM "
      "confirmations WHERE token_hash = ? AND used_at IS NULL",
      {token_hash});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Confirmation>();
  return std::optional<Confirmation>(Confirmation{token_hash, rows->text(0, 0),
                                                  text_or_none(*rows, 0, 1), rows->text(0, 2),
                                                  rows->text(0, 3), rows->integer(0, 4)});
}

Result<bool> confirm(store::Connection& c, const Confirmation& confirmation, std::int64_t now) {
  std::string t = std::to_string(now);
  auto used = c.query("UPDATE confirmations SET used_at = ? WHERE token_hash = ?",
                      {t, confirmation.token_hash});
  if (!used) return used.error();
  auto confirmed = c.query(
      "UPDATE users SET email_confirmed_at = ?, password_hash = ?, updated_at = ? "
      "WHERE id = ? AND email_confirmed_at IS NULL",
      {t, confirmation.password_hash, t, confirmation.user_id});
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
  Profile p{rows->text(0, 0), rows->text(0, 1), rows->text(0, 2), rows->text(0, 3),
            rows->text(0, 4)};
  for (std::size_t i = 0; i < 4; ++i) p.notify[i] = rows->integer(0, 5 + i) != 0;
  return std::optional<Profile>(std::move(p));
}

Status update(store::Database& db, const std::string& id, const Change& change, std::int64_t now) {
  store::SetList set;
  if (change.locale) set.add("locale", *change.locale);
  if (change.timezone) set.add("timezone", *change.timezone);
  if (change.name) set.add("name", *change.name);
  if (change.locale || change.timezone || change.name) set.add("updated_at", std::to_string(now));
  for (std::size_t i = 0; i < 4; ++i) {
    // The column comes from the fixed list of keys, never from the request.
    if (change.notify[i])
      set.add(std::string("notify_") + kPrefKeys[i], *change.notify[i] ? "1" : "0");
  }
  if (set.empty()) return {};
  set.params.push_back(id);
  return status_of(db.query("UPDATE users SET " + set.sql + " WHERE id = ?", set.params));
}

Status ensure(store::Database& db, const std::string& id, const std::string& email,
              std::int64_t now) {
  std::string t = std::to_string(now);
  return status_of(
      db.query("INSERT INTO users (id, email, name, email_confirmed_at, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
               {id, email, default_display_name(email), t, t, t}));
}

Status remove(store::Connection& c, const std::string& id) {
  return status_of(c.query("DELETE FROM users WHERE id = ?", {id}));
}

}  // namespace bilvaro::auth::users
