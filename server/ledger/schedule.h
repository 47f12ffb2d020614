// When a fixed cost falls due. A schedule is a frequency, a day of the month and an anchor:
// the first occurrence. Monthly costs fall on `day` of every month from the anchor's month
// on (clamped to short months: day 31 falls on 30 April and 28 or 29 February); yearly
// ones on `day` of the anchor's month every year; weekly ones every seven days and daily
// ones every day from the anchor.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "util/calendar.h"

namespace bilvaro::ledger {

enum class Frequency { kMonthly, kWeekly, kYearly, kDaily };

std::optional<Frequency> parse_frequency(std::string_view text);
std::string_view frequency_name(Frequency f);

struct Schedule {
  Frequency frequency = Frequency::kMonthly;
  unsigned day = 1;  // 1..31
  Day anchor;
};

// The first occurrence on or after `from` (never before the anchor).
Day occurrence_on_or_after(const Schedule& s, const Day& from);

// The anchor of a schedule that starts on or after `today`: monthly, weekly and yearly
// costs start on the next date (today included) whose day of month is `day`, clamped;
// daily ones start today.
Day first_anchor(Frequency f, unsigned day, const Day& today);

// Occurrences in [from, to], oldest first, at most `limit` of them.
std::vector<Day> occurrences_between(const Schedule& s, const Day& from, const Day& to,
                                     std::size_t limit);

struct FixedState {
  Day next;           // the next date on which it is due and not yet paid
  bool paid = false;  // nothing of the current month is left to pay
};

// An occurrence counts as paid when it lies before the anchor (the cost did not exist
// then), when an automatic cost has recorded it (`recorded_through` on or after it), or,
// for a cost recorded by hand, once its date has passed.
FixedState fixed_state(const Schedule& s, bool auto_record,
                       const std::optional<Day>& recorded_through, const Day& today);

}  // namespace bilvaro::ledger
