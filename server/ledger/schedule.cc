/*
 * Date arithmetic for fixed-cost schedules: occurrence_on_or_after finds the next due day for each
 * frequency, occurrences_between steps it from the day after each hit, and fixed_state combines
 * both into the next unpaid day and whether the current month is settled.
 */
#include "ledger/schedule.h"

namespace bilvaro::ledger {

namespace {
Month month_of(const Day& d) { return Month{d.year(), d.month()}; }
date::sys_days days(const Day& d) { return date::sys_days{d}; }
}  // namespace

std::optional<Frequency> parse_frequency(std::string_view t) {
  if (t == "monthly") return Frequency::kMonthly;
  if (t == "weekly") return Frequency::kWeekly;
  if (t == "yearly") return Frequency::kYearly;
  if (t == "daily") return Frequency::kDaily;
  return std::nullopt;
}

std::string_view frequency_name(Frequency f) {
  switch (f) {
    case Frequency::kMonthly:
      return "monthly";
    case Frequency::kWeekly:
      return "weekly";
    case Frequency::kYearly:
      return "yearly";
    case Frequency::kDaily:
      return "daily";
  }
  return "daily";
}

Day occurrence_on_or_after(const Schedule& s, const Day& from_in) {
  // A search starting before the anchor starts at the anchor.
  Day from = days(from_in) < days(s.anchor) ? s.anchor : from_in;
  switch (s.frequency) {
    case Frequency::kMonthly: {
      Day o = clamp_day(month_of(from), s.day);
      // Day 10 searched from the 15th lies behind, so the next month's 10th is taken; day 31 from
      // 15 April gives 30 April.
      if (days(o) < days(from)) o = clamp_day(add_months(month_of(from), 1), s.day);
      return o;
    }
    case Frequency::kYearly: {
      Day o = clamp_day(Month{from.year(), s.anchor.month()}, s.day);
      if (days(o) < days(from))
        o = clamp_day(Month{from.year() + date::years{1}, s.anchor.month()}, s.day);
      return o;
    }
    case Frequency::kWeekly: {
      auto gap = (days(from) - days(s.anchor)).count();
      // Rounds the distance from the anchor up to whole weeks: anchor on the 1st, search from the
      // 9th, gap 8, k 2, the 15th.
      auto k = (gap + 6) / 7;
      return add_days(s.anchor, static_cast<int>(k * 7));
    }
    case Frequency::kDaily:
      return from;
  }
  return from;
}

Day first_anchor(Frequency f, unsigned day, const Day& today) {
  if (f == Frequency::kDaily) return today;
  Day o = clamp_day(month_of(today), day);
  if (days(o) < days(today)) o = clamp_day(add_months(month_of(today), 1), day);
  return o;
}

std::vector<Day> occurrences_between(const Schedule& s, const Day& from, const Day& to,
                                     std::size_t limit) {
  std::vector<Day> out;
  Day o = occurrence_on_or_after(s, from);
  while (days(o) <= days(to) && out.size() < limit) {
    out.push_back(o);
    o = occurrence_on_or_after(s, add_days(o, 1));
  }
  return out;
}

FixedState fixed_state(const Schedule& s, bool auto_record,
                       const std::optional<Day>& recorded_through, const Day& today) {
  auto unpaid = [&](const Day& o) {
    if (days(o) < days(s.anchor)) return false;
    if (auto_record) return !recorded_through || days(o) > days(*recorded_through);
    return days(o) >= days(today);
  };
  FixedState state;
  Day from = today;
  // An automatic cost recorded through today or later is next due after its recorded day.
  if (auto_record && recorded_through && days(*recorded_through) >= days(today)) {
    from = add_days(*recorded_through, 1);
  }
  state.next = occurrence_on_or_after(s, from);
  Month m = month_of(today);
  Day first{m.year(), m.month(), date::day{1}};
  Day last = clamp_day(m, 31);
  // The occurrences of this month, counted also before the anchor, so that a cost that
  // begins next month reads as settled for this one.
  Schedule unanchored = s;
  if (s.frequency == Frequency::kWeekly || s.frequency == Frequency::kDaily) {
    // Step the anchor back to this month keeping its weekday rhythm.
    auto back = (days(s.anchor) - days(first)).count();
    if (back > 0) {
      int step = s.frequency == Frequency::kWeekly ? 7 : 1;
      unanchored.anchor = add_days(s.anchor, -static_cast<int>((back + step - 1) / step * step));
    }
  } else {
    // Monthly and yearly occurrences depend only on month and day, so an anchor far in the past
    // lifts the anchor limit for this month.
    unanchored.anchor = Day{date::year{1900}, s.anchor.month(), date::day{1}};
  }
  // 40 is above the 31 occurrences a daily cost can have in one month.
  auto in_month = occurrences_between(unanchored, first, last, 40);
  bool any_unpaid = false;
  for (const auto& o : in_month) any_unpaid = any_unpaid || unpaid(o);
  // A month without occurrences, such as one outside a yearly cost's month, reads as not paid.
  state.paid = !in_month.empty() && !any_unpaid;
  return state;
}

}  // namespace bilvaro::ledger
