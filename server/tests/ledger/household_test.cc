// The household owner against a real database: who may form or join a household, and what
// leaving takes along.
#include "ledger/household.h"

#include <gmock/gmock.h>

#include <boost/json.hpp>
#include <cctype>
#include <functional>

#include "ledger/entries.h"
#include "ledger_fixture.h"
#include "store/batch_writer.h"

namespace bilvaro::ledger {
namespace {

class Households : public LedgerTest {
 protected:
  Status join_with(const std::string& user, const std::string& code) {
    // The join is stamped one microsecond after the creation time SetUp gave the household, so a
    // joiner's time always sorts after the founder's; the member order checked below expects the
    // founder first.
    return join(*db_, user, code, now_micros() + 1);  // after the founder
  }
};

TEST_P(Households, JoinAdmitsOnePartnerByInviteCode) {
  struct Case {
    const char* what;
    std::function<std::string()> user;  // who tries to join
    std::string code;
    Fault fault;
    const char* error;
  };
  std::string partner = add_user();
  std::string code = household().invite_code;
  std::string elsewhere = add_user();
  // Gives `elsewhere` a household of its own, so the "another household" case is refused for that
  // membership and not for having no household at all.
  ASSERT_TRUE(create(*db_, elsewhere, {"남의 집", "KRW", "Asia/Seoul", std::nullopt}, 1).ok());
  // Every refusal is tried while the second seat is still free, so each fault comes from the code
  // or from the user's existing membership and never from HOUSEHOLD_FULL.
  const Case refused_first[] = {
      {"an unknown code", [&] { return partner; }, "ZZZZZZZZ", Fault::invalid,
       "INVALID_INVITE_CODE"},
      {"the code in lower case (callers upper-case it)", [&] { return partner; },
       [&] {
         // Lower-cases every character, so the case checks that join compares codes exactly as
         // stored and does no case folding itself.
         std::string lower = code;
         for (char& c : lower) c = static_cast<char>(std::tolower(c));
         return lower;
       }(),
       Fault::invalid, "INVALID_INVITE_CODE"},
      {"a member of another household", [&] { return elsewhere; }, code, Fault::conflict,
       "ALREADY_IN_HOUSEHOLD"},
      {"the household's own member", [&] { return owner_; }, code, Fault::conflict,
       "ALREADY_IN_HOUSEHOLD"},
  };
  for (const auto& c : refused_first) {
    SCOPED_TRACE(c.what);
    // The user lambda is called only here, when the case runs, by which time partner, elsewhere
    // and owner_ all hold their ids.
    auto s = join_with(c.user(), c.code);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().fault, c.fault);
    EXPECT_EQ(s.error().code, c.error);
  }
  // All four refusals left the seat open, so the partner is admitted.
  ASSERT_TRUE(join_with(partner, code).ok());
  auto people = members(*db_, household_);
  ASSERT_TRUE(people.ok());
  ASSERT_EQ(people->size(), 2u);
  EXPECT_EQ((*people)[0].id, owner_);
  EXPECT_EQ((*people)[1].id, partner);
  // Two is a full household.
  auto s = join_with(add_user(), code);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().fault, Fault::conflict);
  EXPECT_EQ(s.error().code, "HOUSEHOLD_FULL");
  // A member cannot found a second household.
  auto second = create(*db_, partner, {"둘째 집", "KRW", "Asia/Seoul", std::nullopt}, 1);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code, "ALREADY_IN_HOUSEHOLD");
}

TEST_P(Households, LeavingTakesTheMembersOwnEntriesAndTheLastTakesTheHousehold) {
  std::string partner = add_user();
  ASSERT_TRUE(join_with(partner, household().invite_code).ok());
  store::BatchWriter writes(*db_);
  auto add_entry = [&](const store::Value& owner) {
    entries::NewEntry e;
    e.fields.kind = "expense";
    e.fields.name = "장보기";
    e.fields.date = "2026-05-19";
    e.fields.amount = entries::TypedAmount{boost::json::value(30000), std::nullopt};
    e.fields.owner = owner;
    e.recorded_by = owner_;
    e.now = now();
    auto written = entries::create(writes, *db_, household_, e);
    EXPECT_TRUE(written.ok()) << written.error().message;
    return written.ok() ? written->id : "";
  };
  // Three entries: one owned by the partner, one with a null owner that reads as shared, and one
  // owned by the founder.
  std::string theirs = add_entry(partner), shared = add_entry(store::Value()),
              mine = add_entry(owner_);
  auto leave_now = [&](const std::string& user) {
    // leave is given a connection, so it runs inside a transaction opened here.
    return db_->transaction([&](store::Connection& c) { return leave(c, household_, user); });
  };
  ASSERT_TRUE(leave_now(partner).ok());
  auto left = entries::list(*db_, household_, {});
  ASSERT_TRUE(left.ok());
  std::vector<std::string> ids;
  for (const auto& e : *left) ids.push_back(e.id);
  // Only the partner's own entry went with them; the shared and the founder's entries stay.
  EXPECT_THAT(ids, ::testing::UnorderedElementsAre(shared, mine));
  auto people = members(*db_, household_);
  ASSERT_TRUE(people.ok());
  EXPECT_EQ(people->size(), 1u);
  // The seat is free again.
  ASSERT_TRUE(join_with(add_user(), household().invite_code).ok());

  // The founder leaves first, so the newcomer who just joined becomes the only member.
  ASSERT_TRUE(leave_now(owner_).ok());
  auto now_one = members(*db_, household_);
  ASSERT_TRUE(now_one.ok());
  ASSERT_EQ(now_one->size(), 1u);
  ASSERT_TRUE(leave_now(now_one->front().id).ok());
  auto gone = db_->transaction([&](store::Connection& c) -> Status {
    // Once the last member has left, the household row is gone and lock reports not_found.
    auto h = lock(c, household_, false);
    return h ? Status() : Status(h.error());
  });
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().fault, Fault::not_found);
}

BILVARO_ON_BOTH_ENGINES(Households);

}  // namespace
}  // namespace bilvaro::ledger
