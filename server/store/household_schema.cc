/*
 * Creates the household data tables and their indexes as one SQL script, which the migration list
 * runs as a whole through exec_script. Several tables reference users(id), so the script can run
 * only after the users table exists. Tables come before those that reference them: households
 * first, and briefings before briefing_actions. Deleting a household or a user cascades to the
 * rows that reference it.
 */
#include "store/household_schema.h"

namespace bilvaro::store {

// The script keeps these rules. A user_id is the primary key of household_members, so a user
// belongs to at most one household. Category names are unique within a household. Both engines
// treat NULLs as distinct in UNIQUE constraints, so entries with no client_id never collide with
// each other. Each fixed cost occurrence can be recorded as an entry at most once per household.
// The entries_sorted index covers only live, categorised expenses. A briefing_actions id is unique
// only within its briefing. The job_leases row it inserts expires at 0, before any current Unix
// time.
const char* const kHouseholdSchema = R"sql(
CREATE TABLE households (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  currency TEXT NOT NULL,
  timezone TEXT NOT NULL,
  invite_code TEXT NOT NULL UNIQUE,
  member_count INTEGER NOT NULL DEFAULT 0,
  data_version BIGINT NOT NULL DEFAULT 0,
  monthly_budget BIGINT,
  budget_input BIGINT,
  budget_currency TEXT,
  saving_goal BIGINT,
  goal_input BIGINT,
  goal_currency TEXT,
  created_by TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE household_members (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  household_id TEXT NOT NULL REFERENCES households(id) ON DELETE CASCADE,
  joined_at BIGINT NOT NULL
);
CREATE INDEX household_members_household ON household_members(household_id);
CREATE TABLE categories (
  id TEXT PRIMARY KEY,
  household_id TEXT NOT NULL REFERENCES households(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  icon TEXT NOT NULL,
  budget BIGINT,
  budget_input BIGINT,
  budget_currency TEXT,
  position INTEGER NOT NULL,
  created_at BIGINT NOT NULL,
  UNIQUE (household_id, name)
);
CREATE TABLE fixed_costs (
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
  category_id TEXT,
  auto_record INTEGER NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX fixed_costs_household ON fixed_costs(household_id);
CREATE INDEX fixed_costs_auto ON fixed_costs(auto_record);
CREATE TABLE entries (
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
  category_id TEXT,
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
CREATE INDEX entries_walk ON entries(household_id, day, created_at, id);
CREATE INDEX entries_month ON entries(household_id, month, day, created_at, id);
CREATE INDEX entries_sorted ON entries(household_id, day, created_at)
  WHERE kind = 'expense' AND category_id IS NOT NULL AND deleted_at IS NULL;
CREATE TABLE notifications (
  id TEXT PRIMARY KEY,
  household_id TEXT NOT NULL REFERENCES households(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  title TEXT NOT NULL,
  sub TEXT,
  target_screen TEXT,
  created_at BIGINT NOT NULL,
  read_at BIGINT
);
CREATE INDEX notifications_user ON notifications(household_id, user_id, created_at);
CREATE TABLE briefings (
  id TEXT PRIMARY KEY,
  household_id TEXT NOT NULL REFERENCES households(id) ON DELETE CASCADE,
  user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  label TEXT NOT NULL,
  written_at BIGINT NOT NULL,
  paragraphs TEXT NOT NULL,
  helpful INTEGER
);
CREATE INDEX briefings_household ON briefings(household_id, written_at);
CREATE TABLE briefing_actions (
  briefing_id TEXT NOT NULL REFERENCES briefings(id) ON DELETE CASCADE,
  household_id TEXT NOT NULL,
  id TEXT NOT NULL,
  position INTEGER NOT NULL,
  icon TEXT NOT NULL,
  text TEXT NOT NULL,
  cta TEXT NOT NULL,
  is_primary INTEGER NOT NULL,
  kind TEXT NOT NULL,
  payload TEXT,
  done INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (briefing_id, id)
);
CREATE TABLE fx_rates (
  currency TEXT NOT NULL,
  valid_on TEXT NOT NULL,
  per_usd BIGINT NOT NULL,
  PRIMARY KEY (currency, valid_on)
);
CREATE TABLE job_leases (
  name TEXT PRIMARY KEY,
  holder TEXT NOT NULL,
  expires_at BIGINT NOT NULL
);
INSERT INTO job_leases (name, holder, expires_at) VALUES ('auto-record', '', 0);
)sql";

}  // namespace bilvaro::store
