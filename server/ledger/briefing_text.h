// The writing of a briefing: a pure function from one household's records over a period to
// the briefing's label, paragraphs and suggested actions, in Korean or English.
//
// The text is rule-based and deterministic: every figure it states is a sum, difference,
// count or whole percentage (rounded down) of the records it was given, and a paragraph is
// written only when the records give it something to say. Amounts travel as `money` runs
// holding minor units of the household currency, so that they can be written again in
// another currency; sentences never put a particle right after an amount, whose form would
// depend on how the currency is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/calendar.h"

namespace bilvaro::ledger::briefing_text {

// One live entry.
struct Line {
  std::string kind;         // "expense", "income" or "saving"
  std::int64_t amount = 0;  // minor units of the household currency
  std::optional<std::string> category_id;
  std::optional<std::string> owner_id;
  std::string day;     // DayKey
  bool fixed = false;  // recorded for a fixed cost
};

struct Category {
  std::string id, name, icon, kind;
  std::optional<std::int64_t> budget;
};

struct Input {
  std::string kind;    // "week" or "month"
  Day start, end;      // the period, both days included
  std::string locale;  // "ko" or "en"
  std::string currency;
  std::string reader_id;
  std::string partner_id, partner_name;  // empty without a partner
  std::optional<std::int64_t> monthly_budget, saving_goal;
  std::vector<Category> categories;
  std::vector<Line> period;    // entries of [start, end]
  std::vector<Line> previous;  // entries of the period before (the week or month before)
  // Whether the household existed for the whole period before: without it, nothing is
  // compared with that period (its emptiness says nothing).
  bool had_previous = true;
  // Entries from the first day of end's month to end: how the month stands (weekly only).
  std::vector<Line> month_to_date;
  // Entries of the three months before the month of the day after the period: the ground
  // of a suggested category budget.
  std::vector<Line> history;
  // The months `history` covers, as MonthKeys: from the first of the three, or the month
  // the household began when that is later, to the last of the three. A month in it without
  // entries counts as a month of no spending.
  std::string history_from, history_to;
  int unsorted_waiting = 0;  // unsorted expenses when the briefing is written
  int fixed_due_soon = 0;    // fixed costs due in the seven days from the day it is written
};

struct Run {
  std::string text;
  bool strong = false;
  std::optional<std::int64_t> money;  // the amount `text` writes, in minor units
};
struct Paragraph {
  std::vector<Run> runs;
  std::string evidence_label, evidence_screen;  // none when the screen is empty
};
struct Action {
  std::string id, icon, cta, kind;
  std::string text;  // may hold "{amount}", written from `amount`
  bool primary = false;
  std::optional<std::string> category_id;
  std::optional<std::int64_t> amount;  // minor units, for "setCategoryBudget"
};
struct Written {
  std::string label;
  std::vector<Paragraph> paragraphs;
  std::vector<Action> actions;
};

Written compose(const Input& in);

// How many months a suggested budget averages over: those from `history_from` (or the
// month of an earlier entry of `history`, recorded back before the household began) to
// `history_to`; at least one.
int history_months(const Input& in);

// The budget suggested from the history of one category: its spending over `months` months
// divided by them, rounded up to a round amount (1,000 won, 100 yen, one dollar); 0 when the
// category had no spending.
std::int64_t suggested_budget(const std::vector<Line>& history, const std::string& category_id,
                              const std::string& currency, int months);

// The label of a period: "11월 8일 – 14일" / "Nov 8 – 14", "2026년 11월" / "November 2026".
std::string label_of(const std::string& kind, const Day& start, const Day& end,
                     const std::string& locale);

}  // namespace bilvaro::ledger::briefing_text
