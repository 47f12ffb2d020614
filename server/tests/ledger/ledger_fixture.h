// A real database for the ledger owners' tests (SQLite, and the PostgreSQL that
// BILVARO_TEST_DATABASE_URL names: tests/store/engines.h). Each test works in a household of
// its own, so runs on one PostgreSQL never meet.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "../store/engines.h"
#include "ledger/household.h"

namespace bilvaro::ledger {

class LedgerTest : public testing::Storage {
 protected:
  // 2026-05-20 03:00 UTC: noon of 20 May in Seoul, the households' zone.
  static std::chrono::system_clock::time_point now() {
    return std::chrono::sys_days{std::chrono::year{2026} / 5 / 20} + std::chrono::hours(3);
  }
  static std::int64_t now_micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(now().time_since_epoch()).count();
  }

  void SetUp() override {
    testing::Storage::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    owner_ = add_user();
    auto id = create(*db_, owner_, {"우리집", "KRW", "Asia/Seoul", std::nullopt}, now_micros());
    ASSERT_TRUE(id.ok()) << id.error().message;
    household_ = *id;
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

  std::string owner_, household_;
};

}  // namespace bilvaro::ledger
