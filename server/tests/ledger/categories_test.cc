// The categories owner against a real database: names stay unique, and merging or deleting
// a category moves or clears what is filed under it in the same step.
#include "ledger/categories.h"

#include <boost/json.hpp>
#include <functional>

#include "ledger/entries.h"
#include "ledger/fixed_costs.h"
#include "ledger_fixture.h"
#include "store/batch_writer.h"

namespace bilvaro::ledger {
namespace {

namespace json = boost::json;

class Categories : public LedgerTest {
 protected:
  // Creates an expense category and returns its id, or an empty string after the failure is
  // recorded, so the test goes on with an id that matches nothing.
  std::string add_category(const std::string& name) {
    auto id = categories::create(*db_, household_, name, "expense", "tag", now_micros());
    EXPECT_TRUE(id.ok()) << id.error().message;
    return id.ok() ? *id : "";
  }
  // An entry and a fixed cost filed under `category`: their ids.
  std::pair<std::string, std::string> file_under(const std::string& category) {
    entries::NewEntry e;
    e.fields.kind = "expense";
    e.fields.name = "커피";
    e.fields.date = "2026-05-19";
    e.fields.amount = entries::TypedAmount{json::value(4500), std::nullopt};
    e.fields.category = store::Value(category);
    e.recorded_by = owner_;
    e.now = now();
    // The entry goes through a batch writer, while the fixed cost is written straight to the
    // database; both are filed under `category`.
    store::BatchWriter writes(*db_);
    auto entry = entries::create(writes, *db_, household_, e);
    EXPECT_TRUE(entry.ok()) << entry.error().message;
    fixed_costs::Fields f;
    f.name = "구독";
    f.amount = entries::TypedAmount{json::value(9900), std::nullopt};
    f.category = store::Value(category);
    auto cost = fixed_costs::create(*db_, household_, f, now());
    EXPECT_TRUE(cost.ok()) << cost.error().message;
    // An empty id stands for whichever write failed, and that failure is already recorded.
    return {entry.ok() ? entry->id : "", cost.ok() ? *cost : ""};
  }
  std::optional<std::string> category_of_entry(const std::string& id) {
    auto e = entries::get(*db_, household_, id);
    EXPECT_TRUE(e.ok());
    // A failed read also yields nullopt, so the EXPECT is what keeps it from passing as an
    // unsorted record.
    return e.ok() ? e->category_id : std::nullopt;
  }
  std::optional<std::string> category_of_cost(const std::string& id) {
    auto c = fixed_costs::get(*db_, household_, id);
    EXPECT_TRUE(c.ok());
    return c.ok() ? c->category_id : std::nullopt;
  }
  // Scans the household's list, from which merge or remove drops the category.
  bool listed(const std::string& id) {
    auto list = categories::list(*db_, household_);
    EXPECT_TRUE(list.ok());
    for (const auto& c : *list) {
      if (c.id == id) return true;
    }
    return false;
  }
};

TEST_P(Categories, MergeMovesEntriesAndFixedCostsThenRemovesTheCategory) {
  std::string from = add_category("간식"), into = add_category("카페");
  auto [entry, cost] = file_under(from);
  ASSERT_TRUE(categories::merge(*db_, household_, from, into).ok());
  EXPECT_EQ(category_of_entry(entry), into);
  EXPECT_EQ(category_of_cost(cost), into);
  EXPECT_FALSE(listed(from));
  EXPECT_TRUE(listed(into));
}

TEST_P(Categories, DeleteLeavesWhatWasFiledUnsorted) {
  std::string gone = add_category("간식");
  auto [entry, cost] = file_under(gone);
  ASSERT_TRUE(categories::remove(*db_, household_, gone).ok());
  EXPECT_EQ(category_of_entry(entry), std::nullopt);
  EXPECT_EQ(category_of_cost(cost), std::nullopt);
  EXPECT_FALSE(listed(gone));
}

TEST_P(Categories, MergeAndDeleteOfWhatIsNotTheHouseholdsChangeNothing) {
  std::string mine = add_category("간식");
  auto [entry, cost] = file_under(mine);
  // Another household's expense categories, which the fixture must already hold.
  auto theirs = categories::expenses(*db_, other_household());
  ASSERT_TRUE(theirs.ok() && !theirs->empty());
  struct Case {
    const char* what;
    std::function<Status()> run;
  } cases[] = {
      {"merge into another household's",
       [&] { return categories::merge(*db_, household_, mine, theirs->front().id); }},
      {"merge of another household's",
       [&] { return categories::merge(*db_, household_, theirs->front().id, mine); }},
      {"merge into none", [&] { return categories::merge(*db_, household_, mine, random_uuid()); }},
      {"delete of none", [&] { return categories::remove(*db_, household_, random_uuid()); }},
  };
  // All cases run against the same state, which holds only because each one is refused without
  // changing anything.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = c.run();
    ASSERT_FALSE(s.ok());
    // Another household's category reads as missing, the same as a random id.
    EXPECT_EQ(s.error().fault, Fault::not_found);
    EXPECT_TRUE(listed(mine));
    EXPECT_EQ(category_of_entry(entry), mine);
    EXPECT_EQ(category_of_cost(cost), mine);
  }
}

TEST_P(Categories, NamesAreUniqueInTheHousehold) {
  std::string snacks = add_category("간식");
  add_category("카페 2");
  // The name clashes even though the kind differs, so uniqueness is by name alone within the
  // household.
  auto again = categories::create(*db_, household_, "간식", "income", "tag", now_micros());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().fault, Fault::conflict);
  EXPECT_EQ(again.error().code, "DUPLICATE_NAME");
  categories::Change rename{.name = "카페 2", .icon = std::nullopt, .budget = std::nullopt};
  auto s = categories::update(*db_, household_, snacks, rename);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().code, "DUPLICATE_NAME");
  // Another household may use the name; its own name again is no change.
  EXPECT_TRUE(
      categories::create(*db_, other_household(), "간식", "expense", "tag", now_micros()).ok());
  rename.name = "간식";
  // Renaming a category to its own current name is not a clash with itself.
  EXPECT_TRUE(categories::update(*db_, household_, snacks, rename).ok());
}

TEST_P(Categories, ABudgetOfZeroIsKeptAndNullClearsIt) {
  std::string id = add_category("간식");
  auto budget_of = [&]() -> std::optional<std::int64_t> {
    auto list = categories::list(*db_, household_);
    EXPECT_TRUE(list.ok());
    for (const auto& c : *list) {
      if (c.id == id) return c.budget;
    }
    ADD_FAILURE() << "no category " << id;
    return std::nullopt;
  };
  struct Case {
    json::value sent;
    std::optional<std::int64_t> kept;
  } cases[] = {{json::value(50000), 50000}, {json::value(0), 0}, {json::value(nullptr), {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(json::serialize(c.sent));
    categories::Change change{.name = std::nullopt, .icon = std::nullopt, .budget = c.sent};
    ASSERT_TRUE(categories::update(*db_, household_, id, change).ok());
    EXPECT_EQ(budget_of(), c.kept);
  }
}

// Instantiates the parameterized suite, so each TEST_P above runs once for each parameter the
// macro supplies.
BILVARO_ON_BOTH_ENGINES(Categories);

}  // namespace
}  // namespace bilvaro::ledger
