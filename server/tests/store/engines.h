// A database on each engine for tests that must hold on both: SQLite in a temporary folder
// and, when BILVARO_TEST_DATABASE_URL is set, the PostgreSQL it names (scripts/with-postgres);
// without it the PostgreSQL cases are skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "store/database.h"
#include "util/crypto.h"

namespace bilvaro::testing {

class Storage : public ::testing::TestWithParam<store::Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == store::Engine::kPostgres) {
      const char* url = std::getenv("BILVARO_TEST_DATABASE_URL");
      if (!url || !*url) GTEST_SKIP() << "BILVARO_TEST_DATABASE_URL is not set";
      location_ = url;
    } else {
      dir_ = std::filesystem::temp_directory_path() / ("bilvaro-store-" + random_uuid());
      std::filesystem::create_directories(dir_);
      location_ = (dir_ / "test.db").string();
    }
    auto db = store::open_database(location_, 4);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_ = std::move(*db);
  }
  void TearDown() override {
    db_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A new account with no name, for rows that must belong to one.
  std::string add_user() {
    std::string id = random_uuid();
    auto r = db_->query("INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)",
                        {id, id + "@example.com"});
    EXPECT_TRUE(r.ok()) << r.error().message;
    return id;
  }

  std::filesystem::path dir_;
  std::string location_;
  std::unique_ptr<store::Database> db_;
};

inline std::string engine_name(const ::testing::TestParamInfo<store::Engine>& info) {
  return info.param == store::Engine::kSqlite ? "Sqlite" : "Postgres";
}

}  // namespace bilvaro::testing

// Runs the suite's tests on both engines.
#define BILVARO_ON_BOTH_ENGINES(Suite)                                                          \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                      \
                           ::testing::Values(store::Engine::kSqlite, store::Engine::kPostgres), \
                           ::bilvaro::testing::engine_name)
