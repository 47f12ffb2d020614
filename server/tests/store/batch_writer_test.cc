// Group commit on both engines: SQLite in a temporary folder and, when
// BILVARO_TEST_DATABASE_URL is set, the PostgreSQL it names (scripts/with-postgres).
#include "store/batch_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "store/database.h"
#include "util/crypto.h"

namespace bilvaro {
namespace {

namespace fs = std::filesystem;

// Runs once per engine; for PostgreSQL without BILVARO_TEST_DATABASE_URL, SetUp skips the test
// before any database is opened.
class GroupCommit : public ::testing::TestWithParam<store::Engine> {
 protected:
  void SetUp() override {
    std::string location;
    if (GetParam() == store::Engine::kPostgres) {
      const char* url = std::getenv("BILVARO_TEST_DATABASE_URL");
      if (!url || !*url) GTEST_SKIP() << "BILVARO_TEST_DATABASE_URL is not set";
      location = url;
    } else {
      dir_ = fs::temp_directory_path() / ("bilvaro-batch-" + random_uuid());
      fs::create_directories(dir_);
      location = (dir_ / "test.db").string();
    }
    auto db = store::open_database(location, 4);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_ = std::move(*db);
    // A random table name keeps runs against one shared PostgreSQL database from meeting each
    // other's rows.
    table_ = "batch_" + random_uuid().substr(0, 8);
    ASSERT_TRUE(
        db_->query("CREATE TABLE " + table_ + " (k TEXT PRIMARY KEY, v TEXT NOT NULL)").ok());
  }
  void TearDown() override {
    // db_ is null when SetUp skipped or stopped before opening. The drop's result is ignored.
    if (db_) (void)db_->query("DROP TABLE " + table_);
    db_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string table_;
  std::unique_ptr<store::Database> db_;
};

TEST_P(GroupCommit, EveryWriterGetsItsOwnOutcomeAndOnlyFailuresAreLost) {
  store::BatchWriter writer(*db_, 16);
  constexpr int kThreads = 8;
  constexpr int kEach = 40;
  std::atomic<int> stored{0}, refused{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Every fifth write repeats a key written before: a constraint failure of its own.
        std::string key = i % 5 == 4 ? std::to_string(t) + "-" + std::to_string(i - 1)
                                     : std::to_string(t) + "-" + std::to_string(i);
        // All eight threads share one writer, and each call must still return the result of its
        // own statement, not its batch's.
        auto r = writer.write("INSERT INTO " + table_ + " (k, v) VALUES (?, ?)", {key, "x"});
        if (r.ok()) {
          (r->affected == 1 ? stored : wrong)++;
        } else {
          (r.error().code == "constraint_violation" ? refused : wrong)++;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // A success that touched other than one row, or a failure other than a constraint violation,
  // counts as wrong.
  EXPECT_EQ(wrong.load(), 0);
  // 8 threads × 40 writes = 320; every fifth, 64 in all, repeats a key and must be refused.
  EXPECT_EQ(refused.load(), kThreads * kEach / 5);
  // The other 256 writes carry fresh keys, and every one must be stored.
  EXPECT_EQ(stored.load(), kThreads * kEach * 4 / 5);
  auto count = db_->query("SELECT COUNT(*) FROM " + table_);
  ASSERT_TRUE(count.ok());
  // The row count shows that no write reported as stored was lost and no refused write landed.
  EXPECT_EQ(count->integer(0, 0), stored.load());
}

INSTANTIATE_TEST_SUITE_P(Engines, GroupCommit,
                         ::testing::Values(store::Engine::kSqlite, store::Engine::kPostgres),
                         [](const auto& info) {
                           // Gives each instance a readable suffix by engine.
                           return info.param == store::Engine::kSqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace bilvaro
