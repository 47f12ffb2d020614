// The schema, as an ordered list of migrations written in the SQL both engines accept
// (TEXT, BIGINT, INTEGER used as boolean 0/1, times as Unix seconds). A migration is
// never edited once released; changes come as a new one at the end.
#include <ctime>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/household_schema.h"

namespace bilvaro::store {

namespace {

struct Migration {
  int version;
  const char* sql;                 // both engines, or SQLite alone when `postgres` is set
  const char* postgres = nullptr;  // PostgreSQL's own form, when the dialects differ
};

const std::vector<Migration>& migrations() {
  static const std::vector<Migration> kMigrations = {
      {1, R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT,
  email_confirmed_at BIGINT,
  name TEXT NOT NULL DEFAULT '',
  locale TEXT NOT NULL DEFAULT 'ko',
  timezone TEXT NOT NULL DEFAULT 'Asia/Seoul',
  notify_partner INTEGER NOT NULL DEFAULT 1,
  notify_fixed INTEGER NOT NULL DEFAULT 1,
  notify_budget INTEGER NOT NULL DEFAULT 1,
  notify_briefing INTEGER NOT NULL DEFAULT 1,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  last_sign_in_at BIGINT
);
CREATE TABLE identities (
  provider TEXT NOT NULL,
  provider_id TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (provider, provider_id)
);
CREATE INDEX identities_user ON identities(user_id);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  refreshed_at BIGINT NOT NULL,
  revoked_at BIGINT
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id);
CREATE TABLE auth_codes (
  code_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  code_challenge TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE TABLE confirmations (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_challenge TEXT,
  password_hash TEXT NOT NULL,
  redirect_to TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE INDEX confirmations_user ON confirmations(user_id);
)sql"},
      {2, kHouseholdSchema},
      // Entries and fixed costs can refer only to a category that exists: removing one
      // clears the references (merge and delete move them first). SQLite adds a foreign key
      // only by rebuilding the table. Accounts without a name take their address's local part.
      {3, R"sql(
UPDATE entries SET category_id = NULL WHERE category_id IS NOT NULL AND
  category_id NOT IN (SELECT id FROM categories);
UPDATE fixed_costs SET category_id = NULL WHERE category_id IS NOT NULL AND
  category_id NOT IN (SELECT id FROM categories);
CREATE TABLE entries_next (
  id TEXT PRIMARY KEY,
  household_id TEXT NOT NULL REFERENCES households(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  name_folded TEXT NOT NULL,
  memo TEXT,
  memo_folded TEXT NOT NULL DEFAULT '',
  amount BIGINT NOT NULL,
  input_amount BIGINT NOT NULL,
  input_currency TEXT NOT NULL,
  category_id TEXT REFERENCES categories(id) ON DELETE SET NULL,
  owner_id TEXT,
  recorded_by TEXT NOT NULL,
  day TEXT NOT NULL,
  month TEXT NOT NULL,
  time TEXT,
  fixed_id TEXT,
  fixed_occurrence TEXT,
  client_id TEXT,
  created_at BIGINT NOT NULL,
  deleted_at BIGINT,
  UNIQUE (household_id, client_id),
  UNIQUE (household_id, fixed_id, fixed_occurrence)
);
INSERT INTO entries_next SELECT * FROM entries;
DROP TABLE entries;
ALTER TABLE entries_next RENAME TO entries;
CREATE INDEX entries_walk ON entries(household_id, day, created_at, id);
CREATE INDEX entries_month ON entries(household_id, month, day, created_at, id);
CREATE INDEX entries_sorted ON entries(household_id, day, created_at)
  WHERE kind = 'expense' AND category_id IS NOT NULL AND deleted_at IS NULL;
CREATE TABLE fixed_costs_next (
  id TEXT PRIMARY KEY,
  household_id TEXT NOT NULL REFERENCES households(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  amount BIGINT NOT NULL,
  input_amount BIGINT NOT NULL,
  input_currency TEXT NOT NULL,
  frequency TEXT NOT NULL,
  day INTEGER NOT NULL,
  anchor TEXT NOT NULL,
  recorded_through TEXT,
  owner_id TEXT,
  category_id TEXT REFERENCES categories(id) ON DELETE SET NULL,
  auto_record INTEGER NOT NULL,
  created_at BIGINT NOT NULL
);
INSERT INTO fixed_costs_next SELECT * FROM fixed_costs;
DROP TABLE fixed_costs;
ALTER TABLE fixed_costs_next RENAME TO fixed_costs;
CREATE INDEX fixed_costs_household ON fixed_costs(household_id);
CREATE INDEX fixed_costs_auto ON fixed_costs(auto_record);
CREATE INDEX entries_category ON entries(category_id);
CREATE INDEX fixed_costs_category ON fixed_costs(category_id);
UPDATE users SET name = CASE WHEN instr(email, '@') > 1 THEN substr(email, 1, instr(email, '@') - 1)
  ELSE email END WHERE name = '';
)sql",
       R"sql(
UPDATE entries SET category_id = NULL WHERE category_id IS NOT NULL AND
  category_id NOT IN (SELECT id FROM categories);
UPDATE fixed_costs SET category_id = NULL WHERE category_id IS NOT NULL AND
  category_id NOT IN (SELECT id FROM categories);
ALTER TABLE entries ADD CONSTRAINT entries_category_fk FOREIGN KEY (category_id)
  REFERENCES categories(id) ON DELETE SET NULL;
ALTER TABLE fixed_costs ADD CONSTRAINT fixed_costs_category_fk FOREIGN KEY (category_id)
  REFERENCES categories(id) ON DELETE SET NULL;
CREATE INDEX entries_category ON entries(category_id);
CREATE INDEX fixed_costs_category ON fixed_costs(category_id);
UPDATE users SET name = CASE WHEN strpos(email, '@') > 1 THEN split_part(email, '@', 1)
  ELSE email END WHERE name = '';
)sql"},
      // Notices written by the server: a key that lets each be written once (a threshold of
      // a month, a fixed cost's day) and the running count of a burst of a partner's
      // entries. Briefings keep the period they cover, one per reader, and the currency and
      // rate date their figures were written in, so a currency switch recomputes them from
      // what was written and a switch back restores them exactly.
      {4, R"sql(
ALTER TABLE notifications ADD COLUMN dedupe_key TEXT;
ALTER TABLE notifications ADD COLUMN batch_from TEXT;
ALTER TABLE notifications ADD COLUMN batch_count INTEGER NOT NULL DEFAULT 1;
CREATE UNIQUE INDEX notifications_dedupe ON notifications(household_id, user_id, dedupe_key);
ALTER TABLE briefings ADD COLUMN period_start TEXT;
ALTER TABLE briefings ADD COLUMN figures_currency TEXT;
ALTER TABLE briefings ADD COLUMN rate_day TEXT;
CREATE UNIQUE INDEX briefings_period ON briefings(household_id, user_id, kind, period_start);
ALTER TABLE briefing_actions ADD COLUMN amount_input BIGINT;
ALTER TABLE briefing_actions ADD COLUMN text_template TEXT;
INSERT INTO job_leases (name, holder, expires_at) VALUES ('notices', '', 0);
)sql"},
      // Rate-limit buckets shared by every server on one PostgreSQL database (SQLite's
      // single server keeps its buckets in memory): one row per limit and key, its tokens
      // left, when they were counted (in the database's own seconds) and whether the latest
      // request got a token.
      {5, R"sql(
CREATE TABLE rate_buckets (
  name TEXT NOT NULL,
  key TEXT NOT NULL,
  tokens DOUBLE PRECISION NOT NULL,
  updated_at DOUBLE PRECISION NOT NULL,
  spent INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (name, key)
);
CREATE INDEX rate_buckets_updated ON rate_buckets(name, updated_at);
)sql"},
      // Notices and briefings are written in both interface languages, so each reader sees
      // them in the language they use now: the plain text columns hold Korean, these hold
      // English. Rows written before have none and are shown as they were written.
      {6, R"sql(
ALTER TABLE notifications ADD COLUMN title_en TEXT;
ALTER TABLE notifications ADD COLUMN sub_en TEXT;
ALTER TABLE briefings ADD COLUMN label_en TEXT;
ALTER TABLE briefings ADD COLUMN paragraphs_en TEXT;
ALTER TABLE briefing_actions ADD COLUMN text_en TEXT;
ALTER TABLE briefing_actions ADD COLUMN cta_en TEXT;
ALTER TABLE briefing_actions ADD COLUMN text_template_en TEXT;
)sql"},
      // An operator may disable an account: while disabled_at is set (when it was done) the
      // account cannot sign in or refresh a session; its data stays as it is.
      {7, R"sql(
ALTER TABLE users ADD COLUMN disabled_at BIGINT;
)sql"},
      // Password-reset links an operator issues: only the token's hash is kept, like the
      // other tokens; a link is used once (used_at) and goes with its account.
      {8, R"sql(
CREATE TABLE password_resets (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);
CREATE INDEX password_resets_user ON password_resets(user_id);
)sql"},
  };
  return kMigrations;
}

}  // namespace

Result<std::vector<MigrationState>> migration_status(Database& db) {
  // A database no server has started on yet has no record of migrations at all.
  auto table = db.query(db.engine() == Engine::kPostgres
                            ? "SELECT 1 FROM pg_tables WHERE tablename = 'schema_migrations' "
                              "AND schemaname = current_schema()"
                            : "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                              "name = 'schema_migrations'");
  if (!table) return table.error();
  std::vector<MigrationState> out;
  for (const auto& m : migrations()) out.push_back({m.version, std::nullopt});
  if (table->empty()) return out;
  auto applied = db.query("SELECT version, applied_at FROM schema_migrations");
  if (!applied) return applied.error();
  const std::size_t version = applied->column("version"), at = applied->column("applied_at");
  for (std::size_t r = 0; r < applied->rows.size(); ++r) {
    for (auto& state : out) {
      if (state.version == applied->integer(r, version)) state.applied_at = applied->integer(r, at);
    }
  }
  return out;
}

Status migrate(Database& db) {
  auto created = db.query(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
      "applied_at BIGINT NOT NULL)");
  if (!created) {
    // Two PostgreSQL servers starting at once may race on CREATE TABLE IF NOT EXISTS;
    // the loser sees a unique violation on the catalog and the table exists afterwards.
    if (!db.query("SELECT 1 FROM schema_migrations LIMIT 1")) return created.error();
  }
  for (const auto& m : migrations()) {
    Status s = db.transaction([&](Connection& c) -> Status {
      if (db.engine() == Engine::kPostgres) {
        // Serialises migration among servers sharing one database.
        auto locked = c.query("SELECT pg_advisory_xact_lock(7412004)", {});
        if (!locked) return locked.error();
      }
      auto done =
          c.query("SELECT 1 FROM schema_migrations WHERE version = ?", {std::to_string(m.version)});
      if (!done) return done.error();
      if (!done->empty()) return {};
      const char* sql = db.engine() == Engine::kPostgres && m.postgres ? m.postgres : m.sql;
      if (auto applied = c.exec_script(sql); !applied) return applied;
      auto recorded = c.query("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                              {std::to_string(m.version), std::to_string(std::time(nullptr))});
      if (!recorded) return recorded.error();
      return {};
    });
    if (!s) {
      Error e = s.error();
      e.message = "migration " + std::to_string(m.version) + " failed: " + e.message;
      return e;
    }
  }
  return {};
}

}  // namespace bilvaro::store
