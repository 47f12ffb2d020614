// On both engines: SQLite in a temporary folder and, when BILVARO_TEST_DATABASE_URL is set,
// the PostgreSQL it names (scripts/with-postgres).
#include "store/database.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/store/engines.h"
#include "util/crypto.h"

namespace bilvaro {
namespace {

using testing::Storage;

TEST_P(Storage, MigrationsApplyOnceAndAgainIsHarmless) {
  // The tables used below exist straight after open_database, so this call runs on an already
  // migrated schema and must still succeed.
  EXPECT_TRUE(store::migrate(*db_).ok());
  auto versions = db_->query("SELECT COUNT(*) FROM schema_migrations");
  ASSERT_TRUE(versions.ok());
  EXPECT_GE(versions->integer(0, 0), 1);
  EXPECT_TRUE(db_->ping());
}

TEST_P(Storage, ValuesAndNullsTravelUnchangedAndOutsideTextStaysData) {
  std::string id = random_uuid();
  // The string holds a quote, an SQL comment, a '?' and non-ASCII text. Bound as a parameter, it
  // must come back byte for byte, and its '?' must not be taken for a placeholder.
  const std::string hostile = "x'); DROP TABLE users; -- ? 가계부";
  auto inserted = db_->query(
      "INSERT INTO users (id, email, name, password_hash, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {id, id + "@example.com", hostile, std::nullopt, "1700000000", "1700000000"});
  ASSERT_TRUE(inserted.ok()) << inserted.error().message;
  EXPECT_EQ(inserted->affected, 1);
  auto row = db_->query("SELECT name, password_hash, created_at FROM users WHERE id = ?", {id});
  ASSERT_TRUE(row.ok());
  ASSERT_EQ(row->rows.size(), 1u);
  EXPECT_EQ(row->text(0, 0), hostile);
  EXPECT_TRUE(row->is_null(0, 1));
  EXPECT_EQ(row->integer(0, 2), 1700000000);
}

TEST_P(Storage, KeptStatementsSeeOtherConnectionsWritesAndStayBounded) {
  auto open = [&] {
    return GetParam() == store::Engine::kPostgres ? store::open_postgres_connection(location_)
                                                  : store::open_sqlite_connection(location_);
  };
  // Two connections of their own beside the pool, so one can write while the other reads.
  auto a = open();
  auto b = open();
  ASSERT_TRUE(a.ok() && b.ok());
  std::string id = add_user();
  const std::string read = "SELECT name FROM users WHERE id = ?";
  // A statement kept for reuse holds no snapshot between its runs.
  for (const char* name : {"first", "second"}) {
    ASSERT_TRUE((*b)->query("UPDATE users SET name = ? WHERE id = ?", {name, id}).ok());
    // If a's kept statement held a snapshot from its first run, the second pass would still read
    // "first".
    auto r = (*a)->query(read, {id});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->text(0, 0), name);
  }
  // More distinct statements than a connection keeps, then the first one again.
  for (int i = 0; i < 300; ++i) {
    // The literal makes each of the 300 texts distinct, so each is a new statement; for example,
    // "SELECT 7 + 0 ..." returns 7.
    auto r = (*a)->query("SELECT " + std::to_string(i) + " + 0 FROM users WHERE id = ?", {id});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->integer(0, 0), i);
  }
  auto again = (*a)->query(read, {id});
  ASSERT_TRUE(again.ok());
  // The first statement, pushed out by then, still works and sees b's last write.
  EXPECT_EQ(again->text(0, 0), "second");
  // A run that failed leaves the statement bound afresh and at its start for the next.
  const std::string insert =
      "INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)";
  // Reuses add_user's id, so this insert must fail on a constraint.
  auto duplicate = (*a)->query(insert, {id, id + "-again@example.com"});
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().code, "constraint_violation");
  std::string other = random_uuid();
  // The same statement text with fresh values must now succeed.
  EXPECT_TRUE((*a)->query(insert, {other, other + "@example.com"}).ok());
  // Counting through b shows that a's insert is visible outside a.
  auto both = (*b)->query("SELECT COUNT(*) FROM users WHERE id = ? OR id = ?", {id, other});
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both->integer(0, 0), 2);
}

TEST_P(Storage, ConstraintViolationsAreReportedAndTransactionsRollBack) {
  std::string id = add_user();
  // A new id with add_user's email; the insert must still fail, since the email already exists.
  auto duplicate =
      db_->query("INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)",
                 {random_uuid(), id + "@example.com"});
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().code, "constraint_violation");

  Status s = db_->transaction([&](store::Connection& c) -> Status {
    auto r = c.query("UPDATE users SET name = 'changed' WHERE id = ?", {id});
    if (!r) return r.error();
    // Returning an error after a successful update must roll that update back.
    return Error::bad_request("stop", "stop here");
  });
  EXPECT_FALSE(s.ok());
  auto name = db_->query("SELECT name FROM users WHERE id = ?", {id});
  ASSERT_TRUE(name.ok());
  // Still the name add_user left, which reads as empty text.
  EXPECT_EQ(name->text(0, 0), "");

  auto orphan = db_->query(
      "INSERT INTO sessions (id, user_id, provider, created_at, refreshed_at) "
      "VALUES (?, ?, 'email', 1, 1)",
      {random_uuid(), "no-such-user"});
  // "no-such-user" matches no id in users.
  EXPECT_FALSE(orphan.ok()) << "foreign keys must be enforced";
}

TEST_P(Storage, SurvivesADatabaseServerRestart) {
  const char* restart = std::getenv("BILVARO_TEST_PG_RESTART");
  if (GetParam() != store::Engine::kPostgres)
    GTEST_SKIP() << "an embedded database has no server to restart";
  if (!restart || !*restart) GTEST_SKIP() << "BILVARO_TEST_PG_RESTART is not set";
  std::string user = add_user();
  // The command runs through the shell with its output discarded and must exit with 0.
  ASSERT_EQ(std::system((std::string(restart) + " >/dev/null").c_str()), 0);
  // Every pooled connection lost its link; each reconnects on its next use.
  for (int i = 0; i < 6; ++i) {
    auto r = db_->query("SELECT email FROM users WHERE id = ?", {user});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->text(0, 0), user + "@example.com");
  }
  ASSERT_TRUE(std::system((std::string(restart) + " >/dev/null").c_str()) == 0);
  for (int i = 0; i < 6; ++i) {
    // The second restart is met by transactions as well as single queries.
    Status s = db_->transaction([&](store::Connection& c) -> Status {
      auto r = c.query("UPDATE users SET name = ? WHERE id = ?", {std::to_string(i), user});
      if (!r) return r.error();
      return {};
    });
    EXPECT_TRUE(s.ok()) << s.error().message;
  }
  EXPECT_TRUE(db_->ping());
}

// Instantiates each test above once per engine, named Sqlite and Postgres.
BILVARO_ON_BOTH_ENGINES(Storage);

}  // namespace
}  // namespace bilvaro
