// The fixed-cost owner against a real database: automatic costs record each due occurrence
// exactly once, switching one on never records the past, and a new day restarts the schedule.
#include "ledger/fixed_costs.h"

#include <algorithm>
#include <boost/json.hpp>

#include "ledger/entries.h"
#include "ledger_fixture.h"

namespace bilvaro::ledger {
namespace {

namespace json = boost::json;
using std::chrono::days;

class FixedCosts : public LedgerTest {
 protected:
  // A monthly cost on `day`, created `ago` before now.
  std::string add_cost(unsigned day, bool automatic, days ago) {
    fixed_costs::Fields f;
    f.name = "월세";
    f.amount = entries::TypedAmount{json::value(500000), std::nullopt};
    f.frequency = Frequency::kMonthly;
    f.day = day;
    f.automatic = automatic;
    auto id = fixed_costs::create(*db_, household_, f, now() - ago);
    EXPECT_TRUE(id.ok()) << id.error().message;
    return id.ok() ? *id : "";
  }
  fixed_costs::FixedCost read(const std::string& id) {
    auto c = fixed_costs::get(*db_, household_, id);
    EXPECT_TRUE(c.ok()) << c.error().message;
    return c.ok() ? *c : fixed_costs::FixedCost{};
  }
  std::vector<std::string> recorded_days(const std::string& cost) {
    auto list = entries::list(*db_, household_, {});
    EXPECT_TRUE(list.ok());
    std::vector<std::string> out;
    for (const auto& e : *list) {
      if (e.fixed_id == cost) out.insert(out.begin(), e.day);
    }
    return out;
  }
};

TEST_P(FixedCosts, AnAutomaticCostRecordsEachDueOccurrenceOnce) {
  // Created on 11 March for the 15th: due on 15 March, 15 April and 15 May by 20 May.
  std::string id = add_cost(15, true, days(70));
  EXPECT_EQ(read(id).anchor, "2026-03-15");
  auto due = fixed_costs::due(*db_, now());
  ASSERT_TRUE(due.ok());
  EXPECT_NE(std::find(due->begin(), due->end(), std::pair{household_, id}), due->end());

  auto n = fixed_costs::record_due(*db_, household_, id, now());
  ASSERT_TRUE(n.ok()) << n.error().message;
  EXPECT_EQ(*n, 3);
  EXPECT_EQ(recorded_days(id),
            (std::vector<std::string>{"2026-03-15", "2026-04-15", "2026-05-15"}));
  EXPECT_EQ(read(id).recorded_through, "2026-05-15");

  n = fixed_costs::record_due(*db_, household_, id, now());
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0);
  EXPECT_EQ(recorded_days(id).size(), 3u);
  due = fixed_costs::due(*db_, now());
  ASSERT_TRUE(due.ok());
  EXPECT_EQ(std::find(due->begin(), due->end(), std::pair{household_, id}), due->end());
}

TEST_P(FixedCosts, SwitchingOnRecordsFromTodayNeverThePast) {
  std::string id = add_cost(15, false, days(70));
  auto n = fixed_costs::record_due(*db_, household_, id, now());
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0);  // a cost recorded by hand is never recorded for the household

  fixed_costs::Fields on;
  on.automatic = true;
  ASSERT_TRUE(fixed_costs::update(*db_, household_, id, on, now()).ok());
  EXPECT_TRUE(read(id).automatic);
  EXPECT_EQ(read(id).recorded_through, "2026-05-19");
  n = fixed_costs::record_due(*db_, household_, id, now());
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0);
  // The next occurrence, 15 June, is recorded when it comes.
  n = fixed_costs::record_due(*db_, household_, id, now() + days(26));
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 1);
  EXPECT_EQ(recorded_days(id), (std::vector<std::string>{"2026-06-15"}));
}

TEST_P(FixedCosts, ANewDayRestartsTheScheduleFromToday) {
  std::string id = add_cost(15, false, days(70));
  fixed_costs::Fields change;
  change.day = 25;
  ASSERT_TRUE(fixed_costs::update(*db_, household_, id, change, now()).ok());
  fixed_costs::FixedCost cost = read(id);
  EXPECT_EQ(cost.day, 25u);
  EXPECT_EQ(cost.anchor, "2026-05-25");
  // The same day again keeps the schedule as it was.
  change.day = 25;
  ASSERT_TRUE(fixed_costs::update(*db_, household_, id, change, now() + days(10)).ok());
  EXPECT_EQ(read(id).anchor, "2026-05-25");
}

TEST_P(FixedCosts, ACostOfAnotherHouseholdIsNone) {
  std::string id = add_cost(15, true, days(1));
  std::string stranger = other_household();
  fixed_costs::Fields change;
  change.name = "남의 것";
  for (const auto& s : {fixed_costs::update(*db_, stranger, id, change, now()),
                        fixed_costs::remove(*db_, stranger, id)}) {
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().fault, Fault::not_found);
  }
  EXPECT_EQ(fixed_costs::get(*db_, stranger, id).error().fault, Fault::not_found);
  // Recording under the wrong household records nothing.
  auto n = fixed_costs::record_due(*db_, stranger, id, now() + days(40));
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0);
  EXPECT_EQ(read(id).name, "월세");
}

BILVARO_ON_BOTH_ENGINES(FixedCosts);

}  // namespace
}  // namespace bilvaro::ledger
