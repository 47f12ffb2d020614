/*
 * Decides which week and month are due for a household at a moment in its own time zone, gathers
 * that period's records into a briefing_text::Input, and stores one briefing per member with its
 * actions and, when the member's switch is on, a notice. write_due tries the week and then the
 * month, each through write_period in its own transaction. That transaction locks the household
 * and skips a period that is already written, too early for the household or without entries.
 * Otherwise it calls gather, composes both languages for each reader and hands them to stored.
 * kOnSchedule and kNow differ only in due_periods.
 */
#include "ledger/briefings.h"

#include <boost/json.hpp>

#include "fx/money.h"
#include "ledger/briefing_text.h"
#include "ledger/categories.h"
#include "ledger/entries.h"
#include "ledger/fixed_costs.h"
#include "ledger/household.h"
#include "ledger/notices.h"
#include "ledger/schedule.h"
#include "util/calendar.h"
#include "util/iso_time.h"

namespace bilvaro::ledger::briefings {

namespace json = boost::json;
namespace text = briefing_text;

namespace {

// Hour of local time from which a scheduled run may write; before it, due_periods steps back to
// the previous Saturday or month.
constexpr int kWritingHour = 7;

struct Period {
  std::string kind;
  Day start, end;
};

date::sys_days days(const Day& d) { return date::sys_days{d}; }
Day first_of(const Month& m) { return clamp_day(m, 1); }
Day last_of(const Month& m) { return clamp_day(m, 31); }
Month month_of(const Day& d) { return Month{d.year(), d.month()}; }

// The latest week and month that have ended and whose briefing is due at `local`.
std::vector<Period> due_periods(const LocalTime& local, When when) {
  // Only the hour of hhmm matters: at 06:59 on a Saturday or the 1st a scheduled run is still
  // early, while kNow is never early.
  bool early = when == When::kOnSchedule && std::stoi(local.hhmm.substr(0, 2)) < kWritingHour;
  date::weekday wd{days(local.day)};
  // Days since the latest Saturday, 0 to 6: on a Wednesday it is 4, so saturday is four days back
  // and the week runs from the Saturday before it to the Friday just gone.
  int back = static_cast<int>((wd - date::Saturday).count());
  // On a Saturday before the writing hour this week's briefing is not due yet, so the week used is
  // the one that ended eight days back.
  if (back == 0 && early) back = 7;
  Day saturday = add_days(local.day, -back);
  Month m = month_of(local.day);
  // Likewise, on the 1st before the writing hour the month just ended is not due yet, so the month
  // two back is used.
  if (static_cast<unsigned>(local.day.day()) == 1 && early) m = add_months(m, -1);
  Month before = add_months(m, -1);
  return {{"week", add_days(saturday, -7), add_days(saturday, -1)},
          {"month", first_of(before), last_of(before)}};
}

// The first day of the period before `p`.
Day previous_start(const Period& p) {
  // A week's previous period is the seven days before it; a month's is the whole calendar month
  // before it, whatever its length.
  return p.kind == "week" ? add_days(p.start, -7) : first_of(add_months(month_of(p.start), -1));
}

// Moves the strings out of `lines`, so the caller must not use them afterwards; an entry counts as
// fixed whenever it carries a fixed cost id.
std::vector<text::Line> lines_of(std::vector<entries::Line>& lines) {
  std::vector<text::Line> out;
  for (auto& line : lines) {
    text::Line l;
    l.kind = std::move(line.kind);
    l.amount = line.amount;
    l.category_id = std::move(line.category_id);
    l.owner_id = std::move(line.owner_id);
    l.day = std::move(line.day);
    l.fixed = line.fixed_id.has_value();
    out.push_back(std::move(l));
  }
  return out;
}

// Each paragraph becomes {parts, evidence}: strong and money are written only when set, and
// evidence only when a screen is named.
json::array paragraphs_json(const std::vector<text::Paragraph>& paragraphs) {
  json::array out;
  for (const auto& p : paragraphs) {
    json::array parts;
    for (const auto& run : p.runs) {
      json::object o{{"text", run.text}};
      if (run.strong) o["strong"] = true;
      if (run.money) o["money"] = *run.money;
      parts.push_back(std::move(o));
    }
    json::object o{{"parts", std::move(parts)}};
    if (!p.evidence_screen.empty()) {
      o["evidence"] = json::object{{"label", p.evidence_label},
                                   {"target", json::object{{"screen", p.evidence_screen}}}};
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Fills what the household's records say of `p`, for every reader alike: `created` is the
// household's first day, `today` the day the briefing is written (a late one too).
Status gather(store::Connection& c, const Household& h, const Period& p, const Day& created,
              const Day& today, text::Input& in) {
  // Replaces `out` with the entries of [from, to]; any read error ends gather with that error.
  auto read = [&](const Day& from, const Day& to, std::vector<text::Line>& out) -> Status {
    auto rows = entries::lines(c, h.id, day_key(from), day_key(to));
    if (!rows) return rows.error();
    out = lines_of(*rows);
    return {};
  };
  bool week = p.kind == "week";
  Day prev_start = previous_start(p);
  Day prev_end = add_days(p.start, -1);
  if (auto s = read(prev_start, prev_end, in.previous); !s) return s;
  if (week) {
    // A weekly briefing also needs its Friday's month from that month's first day, even when the
    // month began inside the week.
    if (auto s = read(first_of(month_of(p.end)), p.end, in.month_to_date); !s) return s;
  }
  // The three months before the one that follows the period: the same whenever it is written.
  Month after = month_of(add_days(p.end, 1));
  // For a month period `after` is the next month, so history is that month and the two before it;
  // for a week ending mid-month it is the three months before the week's month.
  Month history_from = add_months(after, -3);
  if (auto s = read(first_of(history_from), last_of(add_months(after, -1)), in.history); !s)
    return s;
  // Clamped to the household's first month, so a household created in the second of the three
  // months averages over two months.
  in.history_from = month_key(std::max(history_from, month_of(created)));
  in.history_to = month_key(add_months(after, -1));
  auto cats = categories::list(c, h.id);
  if (!cats) return cats.error();
  for (auto& cat : *cats) {
    in.categories.push_back(text::Category{std::move(cat.id), std::move(cat.name),
                                           std::move(cat.icon), std::move(cat.kind), cat.budget});
  }
  auto waiting = entries::unsorted_count(c, h.id);
  if (!waiting) return waiting.error();
  in.unsorted_waiting = static_cast<int>(*waiting);
  auto costs = fixed_costs::list(c, h.id);
  if (!costs) return costs.error();
  // "In the next seven days" counts from the day the reader gets the briefing.
  Day horizon = add_days(today, 6);
  for (const auto& cost : *costs) {
    // A cost whose anchor is not a valid day is left out of the count.
    if (!parse_day(cost.anchor)) continue;
    Day next = occurrence_on_or_after(fixed_costs::schedule_of(cost), today);
    if (days(next) <= days(horizon)) ++in.fixed_due_soon;
  }
  // `period`, `locale` and the reader and partner fields are left for the caller to fill.
  in.kind = p.kind;
  in.start = p.start;
  in.end = p.end;
  in.currency = h.currency;
  in.monthly_budget = h.monthly_budget;
  in.saving_goal = h.saving_goal;
  return {};
}

// The briefing of one reader as written in Korean and in English: the two carry the same
// actions in the same order (what is suggested does not depend on the language).
Result<notices::NewBriefing> stored(const text::Written& ko, const text::Written& en,
                                    const text::Input& in, const Period& p,
                                    const std::string& reader) {
  // Both languages come from the same Input, so a mismatch in their actions is returned as an
  // internal error and nothing is stored.
  auto differ = [] { return Error::internal("a briefing's actions differ between its languages"); };
  if (ko.actions.size() != en.actions.size()) return differ();
  auto currency = *fx::find_currency(in.currency);
  notices::NewBriefing b;
  b.user_id = reader;
  b.kind = p.kind;
  b.period_start = day_key(p.start);
  b.ko = {ko.label, json::serialize(paragraphs_json(ko.paragraphs))};
  b.en = {en.label, json::serialize(paragraphs_json(en.paragraphs))};
  b.figures_currency = in.currency;
  b.rate_day = day_key(p.end);
  for (std::size_t i = 0; i < ko.actions.size(); ++i) {
    const text::Action& a = ko.actions[i];
    const text::Action& a_en = en.actions[i];
    if (a.id != a_en.id) return differ();
    notices::NewAction n{a.id,
                         a.icon,
                         a.kind,
                         {a.text, a.cta, std::nullopt},
                         {a_en.text, a_en.cta, std::nullopt},
                         a.primary,
                         std::nullopt,
                         std::nullopt};
    // Only actions with an amount get a payload holding the category and the amount as money JSON;
    // each language keeps its "{amount}" text in text_template and shows the formatted amount.
    if (a.amount) {
      n.payload = json::serialize(json::object{{"categoryId", a.category_id.value_or("")},
                                               {"amount", fx::amount_json(*a.amount, currency)}});
      n.amount_input = a.amount;
      std::string amount = fx::format_money(*a.amount, currency);
      for (notices::ActionText* t : {&n.ko, &n.en}) {
        t->text_template = t->text;
        t->text = notices::with_amount(t->text, amount);
      }
    }
    b.actions.push_back(std::move(n));
  }
  return b;
}

// Writes the briefings of the latest period of kind `which` (0 week, 1 month) in one
// transaction, which reads the household's zone too; how many were written.
Result<int> write_period(store::Database& db, const std::string& hid, std::size_t which,
                         std::chrono::system_clock::time_point now, When when) {
  auto now_micros = unix_micros(now);
  int written = 0;
  Status s = db.transaction([&](store::Connection& c) -> Status {
    // Reset at each run of the lambda, so the count is that of the run that returns.
    written = 0;
    auto h = lock_for_visit(c, db.engine(), hid);
    // A household that is not found is not an error: nothing is written.
    if (!h) return h.error().fault == Fault::not_found ? Status() : Status(h.error());
    const Period p = due_periods(local_time(h->timezone, now), when).at(which);
    // A household that did not exist for a whole week of the period has none yet.
    Day created = parse_day(local_iso_time(h->timezone, h->created_at).substr(0, 10)).value();
    // A week needs the household from its Saturday; a month needs it no later than the first of
    // its last seven days.
    Day latest_start = p.kind == "week" ? p.start : add_days(p.end, -6);
    if (days(created) > days(latest_start)) return {};
    auto existing = notices::briefings_of_period(c, hid, p.kind, day_key(p.start));
    if (!existing) return existing.error();
    // A briefing already stored for this kind and period stops the whole period, for every reader.
    if (*existing > 0) return {};
    text::Input base;
    auto period = entries::lines(c, hid, day_key(p.start), day_key(p.end));
    if (!period) return period.error();
    // A period without entries gets no briefing, and gather is not run.
    if (period->empty()) return {};
    base.period = lines_of(*period);
    if (auto st = gather(c, *h, p, created, local_time(h->timezone, now).day, base); !st) return st;
    // The period before is compared only when the household existed from that period's first day.
    base.had_previous = days(created) <= days(previous_start(p));
    auto people = recipients(c, hid);
    if (!people) return people.error();
    for (const auto& reader : *people) {
      // Written in both languages, so it reads in whichever the reader uses later.
      auto written_in = [&](const char* locale) {
        text::Input in = base;
        in.locale = locale;
        in.reader_id = reader.id;
        bool ko = in.locale == "ko";
        // The partner is the last other recipient in the list; the default name is used only when
        // that recipient has no name.
        for (const auto& other : *people) {
          if (other.id == reader.id) continue;
          in.partner_id = other.id;
          in.partner_name = other.name.empty() ? (ko ? "파트너" : "Your partner") : other.name;
        }
        return text::compose(in);
      };
      text::Written ko = written_in("ko");
      text::Written en = written_in("en");
      auto b = stored(ko, en, base, p, reader.id);
      if (!b) return b.error();
      auto id = notices::add_briefing(c, hid, *b, now_micros);
      if (!id) return id.error();
      // No id means add_briefing stored nothing for this reader, so it is neither counted nor
      // notified.
      if (!*id) continue;
      ++written;
      // The notice goes only to readers whose briefing switch is on, and it points at "briefing:"
      // plus the new briefing's id.
      if (!reader.notify[kBriefing]) continue;
      bool week = p.kind == "week";
      auto added = notices::add(
          c, hid,
          {reader.id,
           "briefing",
           {week ? "이번 주 브리핑이 왔어요" : "이번 달 브리핑이 왔어요", ko.label},
           {week ? "Your weekly briefing is ready" : "Your monthly briefing is ready", en.label},
           std::string("briefing"),
           "briefing:" + **id,
           std::nullopt},
          now_micros);
      if (!added) return added.error();
    }
    return {};
  });
  if (!s) return s.error();
  return written;
}

}  // namespace

Result<int> write_due(store::Database& db, const std::string& hid,
                      std::chrono::system_clock::time_point now, When when) {
  int total = 0;
  // The week is written before the month, each in its own transaction. A failing week returns
  // before the month is tried, and a committed week stays written even if the month then fails.
  for (std::size_t which : {0u, 1u}) {
    auto n = write_period(db, hid, which, now, when);
    if (!n) return n.error();
    total += *n;
  }
  return total;
}

}  // namespace bilvaro::ledger::briefings
