// Storage and sessions on both engines: SQLite in a temporary folder and, when
// BILVARO_TEST_DATABASE_URL is set, the PostgreSQL it names (scripts/with-postgres).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "auth/rate_limiter.h"
#include "auth/sessions.h"
#include "store/database.h"
#include "util/crypto.h"

namespace bilvaro {
namespace {

namespace fs = std::filesystem;

// Runs once per engine; for PostgreSQL without BILVARO_TEST_DATABASE_URL, SetUp skips the test
// before any database is opened.
class Storage : public ::testing::TestWithParam<store::Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == store::Engine::kPostgres) {
      const char* url = std::getenv("BILVARO_TEST_DATABASE_URL");
      if (!url || !*url) GTEST_SKIP() << "BILVARO_TEST_DATABASE_URL is not set";
      location_ = url;
    } else {
      // A folder of its own per test, so SQLite files never carry over between tests.
      dir_ = fs::temp_directory_path() / ("bilvaro-store-" + random_uuid());
      fs::create_directories(dir_);
      location_ = (dir_ / "test.db").string();
    }
    // A pool of four connections; the restart test's six uses are counted against this.
    auto db = store::open_database(location_, 4);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_ = std::move(*db);
  }
  void TearDown() override {
    // The database is closed before its folder is removed.
    db_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Inserts a user with only an id, an email and the two stamps. The email is built from the id,
  // so each user's email is unique.
  std::string add_user() {
    std::string id = random_uuid();
    auto r = db_->query("INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)",
                        {id, id + "@example.com"});
    EXPECT_TRUE(r.ok()) << r.error().message;
    return id;
  }

  fs::path dir_;
  std::string location_;
  std::unique_ptr<store::Database> db_;
};

TEST_P(Storage, MigrationsApplyOnceAndAgainIsHarmless) {
  // Running migrate again on an opened database must succeed, and at least one version row must
  // remain.
  EXPECT_TRUE(store::migrate(*db_).ok());
  auto versions = db_->query("SELECT COUNT(*) FROM schema_migrations");
  ASSERT_TRUE(versions.ok());
  EXPECT_GE(versions->integer(0, 0), 1);
  EXPECT_TRUE(db_->ping());
}

TEST_P(Storage, ValuesAndNullsTravelUnchangedAndOutsideTextStaysData) {
  std::string id = random_uuid();
  // Bound text must return byte for byte: its quote and comment stay data, and its '?' is not read
  // as a placeholder.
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
  // Two connections of their own beside the pool: b writes and a reads.
  auto a = open();
  auto b = open();
  ASSERT_TRUE(a.ok() && b.ok());
  std::string id = add_user();
  const std::string read = "SELECT name FROM users WHERE id = ?";
  // A statement kept for reuse holds no snapshot between its runs.
  for (const char* name : {"first", "second"}) {
    ASSERT_TRUE((*b)->query("UPDATE users SET name = ? WHERE id = ?", {name, id}).ok());
    // A statement that kept a snapshot from its first run would read "first" on the second pass.
    auto r = (*a)->query(read, {id});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->text(0, 0), name);
  }
  // More distinct statements than a connection keeps, then the first one again.
  for (int i = 0; i < 300; ++i) {
    // Each value of i makes a new statement text, 300 in all, and the query returns i itself.
    auto r = (*a)->query("SELECT " + std::to_string(i) + " + 0 FROM users WHERE id = ?", {id});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->integer(0, 0), i);
  }
  auto again = (*a)->query(read, {id});
  ASSERT_TRUE(again.ok());
  // The read, long since pushed out by the 300 others, still works and sees b's last write.
  EXPECT_EQ(again->text(0, 0), "second");
  // A run that failed leaves the statement bound afresh and at its start for the next.
  const std::string insert =
      "INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)";
  // Reuses add_user's id, so the insert must fail on a constraint.
  auto duplicate = (*a)->query(insert, {id, id + "-again@example.com"});
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().code, "constraint_violation");
  std::string other = random_uuid();
  // The same statement text with fresh values must now succeed.
  EXPECT_TRUE((*a)->query(insert, {other, other + "@example.com"}).ok());
  // Reading through b shows that a's insert is visible outside a.
  auto both = (*b)->query("SELECT COUNT(*) FROM users WHERE id = ? OR id = ?", {id, other});
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both->integer(0, 0), 2);
}

TEST_P(Storage, ConstraintViolationsAreReportedAndTransactionsRollBack) {
  std::string id = add_user();
  auto duplicate =
      db_->query("INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)",
                 {random_uuid(), id + "@example.com"});
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().code, "constraint_violation");

  Status s = db_->transaction([&](store::Connection& c) -> Status {
    auto r = c.query("UPDATE users SET name = 'changed' WHERE id = ?", {id});
    if (!r) return r.error();
    // An error is returned after a successful update, so the transaction must undo the update.
    return Error::bad_request("stop", "stop here");
  });
  EXPECT_FALSE(s.ok());
  auto name = db_->query("SELECT name FROM users WHERE id = ?", {id});
  ASSERT_TRUE(name.ok());
  // The name add_user left, which reads as empty text.
  EXPECT_EQ(name->text(0, 0), "");

  auto orphan = db_->query(
      "INSERT INTO sessions (id, user_id, provider, created_at, refreshed_at) "
      "VALUES (?, ?, 'email', 1, 1)",
      {random_uuid(), "no-such-user"});
  // "no-such-user" matches no id in users.
  EXPECT_FALSE(orphan.ok()) << "foreign keys must be enforced";
}

TEST_P(Storage, RefreshTokensRotateAndReuseRevokesTheSession) {
  std::string user = add_user();
  auth::SessionStore sessions(*db_);
  auth::SessionGrant first;
  ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                   // create needs a Connection, so it runs inside a transaction. The grant is
                   // copied out only when create succeeds.
                   auto g = sessions.create(c, user, "email", 100);
                   if (!g) return g.error();
                   first = *g;
                   return {};
                 })
                  .ok());
  auto second = sessions.rotate(first.refresh_token, 200);
  ASSERT_TRUE(second.ok()) << second.error().message;
  // Rotation keeps the session and the user but hands out a new refresh token.
  EXPECT_EQ(second->session_id, first.session_id);
  EXPECT_EQ(second->user_id, user);
  EXPECT_NE(second->refresh_token, first.refresh_token);
  auto third = sessions.rotate(second->refresh_token, 300);
  ASSERT_TRUE(third.ok());

  // The stored form is a hash, never the token itself.
  auto stored = db_->query("SELECT token_hash FROM refresh_tokens WHERE token_hash = ?",
                           {first.refresh_token});
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(stored->empty());

  // first was already rotated away twice, so presenting it again counts as reuse.
  auto reused = sessions.rotate(first.refresh_token, 400);
  ASSERT_FALSE(reused.ok());
  EXPECT_EQ(reused.error().code, "refresh_token_already_used");
  // The whole family is gone: even the newest token no longer works.
  auto after = sessions.rotate(third->refresh_token, 500);
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error().code, "refresh_token_not_found");
  // The session itself reads as inactive once the reuse is detected.
  EXPECT_FALSE(*sessions.active(first.session_id, user));

  // A token that was never issued gives not_found rather than already_used.
  EXPECT_EQ(sessions.rotate("never-issued", 600).error().code, "refresh_token_not_found");
}

TEST_P(Storage, ConcurrentUsesOfOneRefreshTokenHaveExactlyOneWinner) {
  std::string user = add_user();
  auth::SessionStore sessions(*db_);
  auth::SessionGrant grant;
  // One session with one refresh token, shared by the four threads below.
  ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                   auto g = sessions.create(c, user, "email", 100);
                   if (!g) return g.error();
                   grant = *g;
                   return {};
                 })
                  .ok());
  std::atomic<int> winners{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      // All four threads present the same token at once, and only one rotation may succeed.
      if (sessions.rotate(grant.refresh_token, 200).ok()) ++winners;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(winners.load(), 1);
}

TEST_P(Storage, SignOutScopes) {
  std::string user = add_user();
  auth::SessionStore sessions(*db_);
  // Three sessions of the same user.
  std::vector<auth::SessionGrant> grants(3);
  for (auto& g : grants) {
    ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                     auto r = sessions.create(c, user, "email", 100);
                     if (!r) return r.error();
                     g = *r;
                     return {};
                   })
                    .ok());
  }
  // kLocal ends only grants[0]; grants[1] stays active.
  ASSERT_TRUE(sessions.revoke(grants[0].session_id, user, auth::LogoutScope::kLocal, 1).ok());
  EXPECT_FALSE(*sessions.active(grants[0].session_id, user));
  EXPECT_TRUE(*sessions.active(grants[1].session_id, user));
  // active also checks the owner: a live session looked up under another user's id reads as
  // inactive.
  EXPECT_FALSE(*sessions.active(grants[1].session_id, add_user()));  // only for its own user
  // kOthers, called from grants[1], ends grants[2] and keeps grants[1].
  ASSERT_TRUE(sessions.revoke(grants[1].session_id, user, auth::LogoutScope::kOthers, 1).ok());
  EXPECT_TRUE(*sessions.active(grants[1].session_id, user));
  EXPECT_FALSE(*sessions.active(grants[2].session_id, user));
  // kGlobal ends grants[1] as well, which leaves none of the three active.
  ASSERT_TRUE(sessions.revoke(grants[1].session_id, user, auth::LogoutScope::kGlobal, 1).ok());
  EXPECT_FALSE(*sessions.active(grants[1].session_id, user));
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
  // A second restart, this time met by transactions.
  ASSERT_TRUE(std::system((std::string(restart) + " >/dev/null").c_str()) == 0);
  for (int i = 0; i < 6; ++i) {
    Status s = db_->transaction([&](store::Connection& c) -> Status {
      auto r = c.query("UPDATE users SET name = ? WHERE id = ?", {std::to_string(i), user});
      if (!r) return r.error();
      return {};
    });
    EXPECT_TRUE(s.ok()) << s.error().message;
  }
  EXPECT_TRUE(db_->ping());
}

TEST_P(Storage, RateLimitsOfServersOnOnePostgresDatabaseSpendOneBurst) {
  // A second pool on the same database stands for a second server.
  auto other = store::open_database(location_, 4);
  ASSERT_TRUE(other.ok()) << other.error().message;
  const std::string name = "test-" + random_uuid();
  // 20 per hour: the refill during the test stays far below one request.
  auth::RateLimiter here(20, std::chrono::hours(1), *db_, name);
  auth::RateLimiter there(20, std::chrono::hours(1), **other, name);
  std::atomic<int> allowed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // 8 threads × 10 calls = 80, split between the two limiters by (t + i) % 2, so each
        // limiter gets 40.
        if (((t + i) % 2 ? here : there).allow("203.0.113.9")) ++allowed;
      }
    });
  }
  for (auto& t : threads) t.join();
  bool shared = GetParam() == store::Engine::kPostgres;
  // SQLite has one server per data folder: each limiter counts on its own.
  EXPECT_EQ(allowed.load(), shared ? 20 : 40);
  if (!shared) return;
  // The 60 refused requests left the bucket empty, not in debt: another key is untouched.
  auto row = db_->query("SELECT tokens FROM rate_buckets WHERE name = ? AND key = ?",
                        {name, "203.0.113.9"});
  ASSERT_TRUE(row.ok() && row->rows.size() == 1);
  // The bucket's token count is read as text and parsed as a double.
  double tokens = std::stod(row->text(0, 0));
  EXPECT_GE(tokens, 0.0);
  EXPECT_LT(tokens, 1.0);
  // A different key starts with a bucket of its own, untouched by the first key's refusals.
  EXPECT_TRUE(there.allow("198.51.100.1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Storage,
                         ::testing::Values(store::Engine::kSqlite, store::Engine::kPostgres),
                         [](const auto& info) {
                           // Names each instance by its engine.
                           return info.param == store::Engine::kSqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace bilvaro
