// The entries owner against a real database: what a write changes, what it refuses, and the
// records it reads back.
#include "ledger/entries.h"

#include <boost/json.hpp>
#include <functional>

#include "ledger/categories.h"
#include "ledger/household.h"
#include "ledger_fixture.h"
#include "store/batch_writer.h"

namespace bilvaro::ledger {
namespace {

namespace json = boost::json;

class Entries : public LedgerTest {
 protected:
  // The n-th expense category of the household, or an empty string after a recorded failure when
  // there are fewer.
  std::string category(std::size_t n = 0) {
    auto list = categories::expenses(*db_, household_);
    EXPECT_TRUE(list.ok() && list->size() > n);
    return list.ok() && list->size() > n ? (*list)[n].id : "";
  }

  // A complete expense with every field set, so round trips compare each column.
  entries::NewEntry lunch() {
    entries::NewEntry e;
    e.fields.kind = "expense";
    e.fields.name = "점심";
    e.fields.memo = store::Value("회사 앞");
    e.fields.amount = entries::TypedAmount{json::value(12000), std::nullopt};
    e.fields.category = store::Value(category());
    e.fields.owner = store::Value(owner_);
    e.fields.date = "2026-05-19";
    e.recorded_by = owner_;
    e.now = now();
    // The zone and hh:mm give the stored time, which the create test expects back as 12:00.
    e.zone = "Asia/Seoul";
    e.hhmm = "12:00";
    return e;
  }

  // Creates through a fresh batch writer and returns the record it answers, or a default Entry
  // after a recorded failure.
  entries::Entry record(const entries::NewEntry& e) {
    store::BatchWriter writes(*db_);
    auto written = entries::create(writes, *db_, household_, e);
    EXPECT_TRUE(written.ok()) << written.error().message;
    return written.ok() ? *written : entries::Entry{};
  }

  entries::Entry read(const std::string& id) {
    auto e = entries::get(*db_, household_, id);
    EXPECT_TRUE(e.ok()) << e.error().message;
    return e.ok() ? *e : entries::Entry{};
  }
};

// The fields of a record that a reader sees, as text, for comparing whole records.
std::string shown(const entries::Entry& e) {
  // An absent optional prints as a dash, so a cleared field and a set one give different text.
  auto opt = [](const std::optional<std::string>& v) { return v ? *v : "-"; };
  return e.id + "|" + e.kind + "|" + e.name + "|" + opt(e.memo) + "|" + std::to_string(e.amount) +
         "|" + std::to_string(e.input_amount) + "|" + e.input_currency + "|" + opt(e.category_id) +
         "|" + opt(e.owner_id) + "|" + e.recorded_by + "|" + e.day + "|" + opt(e.time) + "|" +
         opt(e.fixed_id) + "|" + std::to_string(e.created_at);
}

TEST_P(Entries, WhatCreateAnswersIsWhatReadsFind) {
  entries::Entry written = record(lunch());
  EXPECT_EQ(written.kind, "expense");
  EXPECT_EQ(written.name, "점심");
  EXPECT_EQ(written.memo, "회사 앞");
  EXPECT_EQ(written.amount, 12000);
  EXPECT_EQ(written.input_amount, 12000);
  EXPECT_EQ(written.input_currency, "KRW");
  EXPECT_EQ(written.category_id, category());
  EXPECT_EQ(written.owner_id, owner_);
  EXPECT_EQ(written.recorded_by, owner_);
  EXPECT_EQ(written.day, "2026-05-19");
  EXPECT_EQ(written.time, "12:00");
  EXPECT_EQ(written.fixed_id, std::nullopt);
  // created_at matches the fixture clock in microseconds, the same instant as e.now.
  EXPECT_EQ(written.created_at, now_micros());
  EXPECT_EQ(shown(read(written.id)), shown(written));
  // An empty query lists all live entries, and this one is the only one.
  auto listed = entries::list(*db_, household_, {});
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(shown(listed->front()), shown(written));
}

TEST_P(Entries, AnUpdateChangesOnlyTheFieldsSent) {
  struct Case {
    const char* what;
    std::function<void(entries::Fields&)> send;
    std::function<void(entries::Entry&)> expect;
  };
  std::string other_category = category(1);
  const Case cases[] = {
      {"name", [](auto& f) { f.name = "저녁"; }, [](auto& e) { e.name = "저녁"; }},
      {"memo cleared", [](auto& f) { f.memo = store::Value(); },
       [](auto& e) { e.memo = std::nullopt; }},
      {"category", [&](auto& f) { f.category = store::Value(other_category); },
       [&](auto& e) { e.category_id = other_category; }},
      {"unsorted", [](auto& f) { f.category = store::Value(); },
       [](auto& e) { e.category_id = std::nullopt; }},
      {"owner cleared (shared)", [](auto& f) { f.owner = store::Value(); },
       [](auto& e) { e.owner_id = std::nullopt; }},
      {"date", [](auto& f) { f.date = "2026-04-30"; }, [](auto& e) { e.day = "2026-04-30"; }},
      {"amount",
       [](auto& f) {
         // With no currency given, the stored amount and the input amount both become 8,500.
         f.amount = entries::TypedAmount{json::value(8500), std::nullopt};
       },
       [](auto& e) { e.amount = e.input_amount = 8500; }},
      {"kind", [](auto& f) { f.kind = "income"; }, [](auto& e) { e.kind = "income"; }},
      {"nothing", [](auto&) {}, [](auto&) {}},
  };
  // Each case starts from a fresh entry, so changes never stack, and the expected record is the
  // old one with only that field changed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    entries::Entry before = record(lunch());
    entries::Fields f;
    c.send(f);
    auto s = entries::update(*db_, household_, before.id, f);
    ASSERT_TRUE(s.ok()) << s.error().message;
    entries::Entry expected = before;
    c.expect(expected);
    EXPECT_EQ(shown(read(before.id)), shown(expected));
  }
}

TEST_P(Entries, WritesRefuseWhatIsNotTheHouseholds) {
  entries::Entry e = record(lunch());
  std::string stranger = other_household();
  auto foreign_category = categories::expenses(*db_, stranger);
  ASSERT_TRUE(foreign_category.ok() && !foreign_category->empty());

  entries::Fields f;
  f.category = store::Value(foreign_category->front().id);
  auto s = entries::update(*db_, household_, e.id, f);
  ASSERT_FALSE(s.ok());
  // A category of another household is refused as invalid input, not as missing.
  EXPECT_EQ(s.error().fault, Fault::invalid);

  entries::Fields owner;
  owner.owner = store::Value(add_user());  // an account of no household
  s = entries::update(*db_, household_, e.id, owner);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().fault, Fault::invalid);

  // Another household's id for this entry reads as no entry at all.
  entries::Fields name;
  name.name = "바뀜";
  s = entries::update(*db_, stranger, e.id, name);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().fault, Fault::not_found);
  EXPECT_EQ(read(e.id).name, "점심");

  // Assigning many is all or none: one id that is not live changes none of them.
  entries::Entry second = record(lunch());
  // Deleting the second entry makes it not live, while its id stays known.
  ASSERT_TRUE(entries::set_deleted(*db_, household_, {second.id}, true, now_micros()).ok());
  entries::Fields unsorted;
  unsorted.category = store::Value();
  s = entries::assign(*db_, household_, {e.id, second.id}, unsorted);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().fault, Fault::not_found);
  // The live entry keeps its category even though it came first in the list.
  EXPECT_EQ(read(e.id).category_id, category());
  // A deleted entry also refuses updates as missing.
  s = entries::update(*db_, household_, second.id, name);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().fault, Fault::not_found);
}

TEST_P(Entries, ARepeatedClientIdIsTheSameEntryEvenOnceDeleted) {
  entries::NewEntry e = lunch();
  e.client_id = "draft-1";
  entries::Entry first = record(e);
  e.fields.name = "다른 이름";
  // The second create answers the first record unchanged, and the new name is ignored.
  EXPECT_EQ(shown(record(e)), shown(first));
  ASSERT_TRUE(entries::set_deleted(*db_, household_, {first.id}, true, now_micros()).ok());
  // Even after deletion the same client id returns the deleted entry's id rather than a new one,
  // and the list stays empty, so the repeat does not bring it back.
  EXPECT_EQ(record(e).id, first.id);
  auto listed = entries::list(*db_, household_, {});
  ASSERT_TRUE(listed.ok());
  EXPECT_TRUE(listed->empty());
}

TEST_P(Entries, ListsPageByDateThenCreationAndFilter) {
  // Three entries on two days; the list is newest day first and pages without a gap or repeat.
  std::vector<std::string> ids;
  for (const char* day : {"2026-05-01", "2026-05-03", "2026-05-03"}) {
    entries::NewEntry e = lunch();
    e.fields.date = day;
    // Stepping the clock one second per entry gives distinct creation times, which order the two
    // entries on 2026-05-03: the later one, ids[2], is listed first.
    e.now += std::chrono::seconds(ids.size());
    ids.push_back(record(e).id);
  }
  entries::NewEntry unsorted = lunch();
  unsorted.fields.category = store::Value();
  unsorted.fields.date = "2026-04-30";
  // An April entry with no category lies outside the May pages and is the only one the unsorted
  // filter finds.
  std::string waiting = record(unsorted).id;

  entries::ListQuery q;
  q.month = "2026-05";
  q.limit = 2;
  auto page = entries::list(*db_, household_, q);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page->size(), 3u);  // one more than the limit: more follow
  EXPECT_EQ((*page)[0].id, ids[2]);
  EXPECT_EQ((*page)[1].id, ids[1]);
  const entries::Entry& last = (*page)[1];
  // The cursor comes from the last row shown, not the extra row, so the next page starts right
  // after it.
  q.after = entries::ListQuery::After{last.day, last.created_at, last.id};
  page = entries::list(*db_, household_, q);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page->size(), 1u);
  EXPECT_EQ(page->front().id, ids[0]);

  entries::ListQuery sorting;
  // With no month set, the unsorted filter spans all dates.
  sorting.unsorted = true;
  page = entries::list(*db_, household_, sorting);
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page->size(), 1u);
  EXPECT_EQ(page->front().id, waiting);
}

// Instantiates the parameterized suite, so each TEST_P above runs once for each parameter the
// macro supplies.
BILVARO_ON_BOTH_ENGINES(Entries);

}  // namespace
}  // namespace bilvaro::ledger
