/*
 * Checks the pure schedule functions with no database: occurrences_between lists a cost's dates
 * within a range, first_anchor picks a new schedule's first date counting from today, and
 * fixed_state derives the next date and whether the current occurrence counts as paid. All days
 * are written as text and turned into Day values by D, so every literal must be a real date.
 */
#include "ledger/schedule.h"

#include <gtest/gtest.h>

#include "util/calendar.h"

namespace bilvaro {
namespace {

// Precondition: text is a valid date; the optional from parse_day is dereferenced without a check.
Day D(const char* text) { return *parse_day(text); }

using ledger::Frequency;
using ledger::Schedule;

TEST(Schedule, MonthlyDaysClampInShortMonths) {
  // Day 31 anchored on 31 January: from 1 January to 1 May with a limit of 10 this yields four
  // dates, with February clamped to the 28th and April to the 30th; May's occurrence falls after
  // the range end.
  Schedule s{Frequency::kMonthly, 31, D("2026-01-31")};
  auto dates = ledger::occurrences_between(s, D("2026-01-01"), D("2026-05-01"), 10);
  std::vector<std::string> keys;
  for (auto& d : dates) keys.push_back(day_key(d));
  EXPECT_EQ(keys,
            (std::vector<std::string>{"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30"}));
}

TEST(Schedule, FirstAnchorIsTheNextMatchingDayFromToday) {
  struct Case {
    Frequency f;
    unsigned day;
    const char* today;
    const char* anchor;
  };
  // Day 20 on 14 November is still ahead this month; day 3 has passed and moves to 3 December; day
  // 14 is today itself; day 31 in February clamps to the 28th; yearly day 5 on 20 December rolls
  // to 5 January; daily starts today whatever the day.
  const Case cases[] = {
      {Frequency::kMonthly, 20, "2026-11-14", "2026-11-20"},
      {Frequency::kMonthly, 3, "2026-11-14", "2026-12-03"},
      {Frequency::kMonthly, 14, "2026-11-14", "2026-11-14"},
      {Frequency::kMonthly, 31, "2026-02-10", "2026-02-28"},
      {Frequency::kYearly, 5, "2026-12-20", "2027-01-05"},
      {Frequency::kDaily, 9, "2026-11-14", "2026-11-14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_key(ledger::first_anchor(c.f, c.day, D(c.today))), c.anchor) << c.today;
  }
}

TEST(Schedule, NextDateAndPaidFollowRecordingAndTheCalendar) {
  struct Case {
    const char* name;
    Schedule s;
    bool automatic;
    std::optional<Day> recorded;
    const char* today;
    const char* next;
    bool paid;
  };
  const Case cases[] = {
      // A manual monthly cost is settled once its day has passed; due today is still unpaid.
      {"manual due later",
       {Frequency::kMonthly, 25, D("2026-11-25")},
       false,
       {},
       "2026-11-14",
       "2026-11-25",
       false},
      {"manual due today",
       {Frequency::kMonthly, 14, D("2026-10-14")},
       false,
       {},
       "2026-11-14",
       "2026-11-14",
       false},
      {"manual passed",
       {Frequency::kMonthly, 5, D("2026-10-05")},
       false,
       {},
       "2026-11-14",
       "2026-12-05",
       true},
      // An automatic one is settled only once recorded.
      {"auto due, not yet recorded",
       {Frequency::kMonthly, 14, D("2026-10-14")},
       true,
       D("2026-10-14"),
       "2026-11-14",
       "2026-11-14",
       false},
      {"auto recorded today",
       {Frequency::kMonthly, 14, D("2026-10-14")},
       true,
       D("2026-11-14"),
       "2026-11-14",
       "2026-12-14",
       true},
      // Created after this month's day: begins next month, this month reads as settled.
      {"starts next month",
       {Frequency::kMonthly, 3, D("2026-12-03")},
       false,
       {},
       "2026-11-14",
       "2026-12-03",
       true},
      {"weekly",
       {Frequency::kWeekly, 2, D("2026-11-02")},
       true,
       D("2026-11-09"),
       "2026-11-14",
       "2026-11-16",
       false},
      {"yearly in another month",
       {Frequency::kYearly, 1, D("2027-03-01")},
       true,
       {},
       "2026-11-14",
       "2027-03-01",
       false},
  };
  for (const auto& c : cases) {
    // In the weekly case, recording reached 9 November, so the next date is the week after, 16
    // November, and with today at 14 November it reads as unpaid.
    auto state = ledger::fixed_state(c.s, c.automatic, c.recorded, D(c.today));
    EXPECT_EQ(day_key(state.next), c.next) << c.name;
    EXPECT_EQ(state.paid, c.paid) << c.name;
  }
}

}  // namespace
}  // namespace bilvaro
