// A real database for the ledger owners' tests: SQLite in a temporary folder and, when
// BILVARO_TEST_DATABASE_URL is set, the PostgreSQL it names (scripts/with-postgres). Each
// test works in a household of its own, so runs on one PostgreSQL never meet.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ledger/household.h"
#include "store/database.h"
#include "util/crypto.h"

namespace bilvaro::ledger {

class LedgerTest : public ::testing::TestWithParam<store::Engine> {
 protected:
  // 2026-05-20 03:00 UTC: noon of 20 May in Seoul, the households' zone.
  static std::chrono::system_clock::time_point now() {
    return std::chrono::sys_days{std::chrono::year{2026} / 5 / 20} + std::chrono::hours(3);
  }
  static std::int64_t now_micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(now().time_since_epoch()).count();
  }

  void SetUp() override {
    if (GetParam() == store::Engine::kPostgres) {
      const char* url = std::getenv("BILVARO_TEST_DATABASE_URL");
      if (!url || !*url) GTEST_SKIP() << "BILVARO_TEST_DATABASE_URL is not set";
      location_ = url;
    } else {
      dir_ = std::filesystem::temp_directory_path() / ("bilvaro-ledger-" + random_uuid());
      std::filesystem::create_directories(dir_);
      location_ = (dir_ / "test.db").string();
    }
    auto db = store::open_database(location_, 4);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_ = std::move(*db);
    owner_ = add_user();
    auto id = create(*db_, owner_, {"우리집", "KRW", "Asia/Seoul", std::nullopt}, now_micros());
    ASSERT_TRUE(id.ok()) << id.error().message;
    household_ = *id;
  }
  void TearDown() override {
    db_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string add_user() {
    std::string id = random_uuid();
    auto r = db_->query("INSERT INTO users (id, email, created_at, updated_at) VALUES (?, ?, 1, 1)",
                        {id, id + "@example.com"});
    EXPECT_TRUE(r.ok()) << r.error().message;
    return id;
  }
  // A second household, with its own first member.
  std::string other_household() {
    auto id = create(*db_, add_user(), {"이웃", "KRW", "Asia/Seoul", std::nullopt}, now_micros());
    EXPECT_TRUE(id.ok()) << id.error().message;
    return id.ok() ? *id : "";
  }
  Household household() {
    auto h = household_of(*db_, owner_);
    EXPECT_TRUE(h.ok() && h->has_value());
    return h.ok() && *h ? **h : Household{};
  }

  std::filesystem::path dir_;
  std::string location_;
  std::unique_ptr<store::Database> db_;
  std::string owner_, household_;
};

}  // namespace bilvaro::ledger

#define BILVARO_LEDGER_ENGINES(Suite)                                                        \
  INSTANTIATE_TEST_SUITE_P(                                                                  \
      Engines, Suite,                                                                        \
      ::testing::Values(bilvaro::store::Engine::kSqlite, bilvaro::store::Engine::kPostgres), \
      [](const auto& info) {                                                                 \
        return info.param == bilvaro::store::Engine::kSqlite ? "SQLite" : "PostgreSQL";      \
      })
