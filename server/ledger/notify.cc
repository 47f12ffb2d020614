/*
 * Writes the server's notices for one household, each in Korean and English: a partner's burst of
 * entries, monthly and per-category budget overruns, fixed costs due today, waiting unsorted
 * entries and a member's joining. entry_recorded works on the caller's connection, while budgets,
 * joined and daily open their own transaction through with_household, which locks the household
 * and loads its members before the body runs. Most notices carry a key, so notices::add writes
 * them once however often the checks repeat; partner notices carry none and are gathered into an
 * open batch instead. The partner, budget and fixed checks skip members whose switch for that kind
 * is off.
 */
#include "ledger/notify.h"

#include <map>
#include <vector>

#include "ledger/categories.h"
#include "ledger/category_names.h"
#include "ledger/entries.h"
#include "ledger/fixed_costs.h"
#include "ledger/household.h"
#include "ledger/notices.h"
#include "ledger/schedule.h"
#include "util/calendar.h"
#include "util/iso_time.h"

namespace bilvaro::ledger::notify {

namespace {

// A burst of a partner's entries gathers into one notice while it is unread and was
// updated less than this long ago.
constexpr std::int64_t kBatchWindowMicros = 30LL * 60 * 1'000'000;

// The hour from the first two characters of `hhmm`, so "20:15" gives 20; the gates in daily
// compare against it.
int hour_of(const LocalTime& t) { return std::stoi(t.hhmm.substr(0, 2)); }

// The member's own name when set, otherwise the default text of the requested language.
std::string name_or(const Recipient& r, const char* ko, const char* en, bool in_korean) {
  if (!r.name.empty()) return r.name;
  return in_korean ? ko : en;
}

// Runs `body` in one transaction holding the household's lock, with its members.
Status with_household(store::Database& db, const std::string& hid,
                      const std::function<Status(store::Connection&, const Household&,
                                                 const std::vector<Recipient>&)>& body) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock_for_visit(c, db.engine(), hid);
    // A household that cannot be found ends the transaction as a success with nothing written; any
    // other failure is returned.
    if (!h) return h.error().fault == Fault::not_found ? Status() : Status(h.error());
    auto people = recipients(c, hid);
    if (!people) return people.error();
    return body(c, *h, *people);
  });
}

// For each other member with the partner switch on, either grows the unread batch that gathers
// this writer's entries and was updated within the window, or starts a new one counting one entry.
// A writer not among the members gets no notice written.
Status partner_notice(store::Connection& c, const std::string& hid,
                      const std::vector<Recipient>& people, const std::string& writer_id,
                      std::int64_t now) {
  const Recipient* writer = nullptr;
  for (const auto& p : people) writer = p.id == writer_id ? &p : writer;
  if (!writer) return {};
  for (const auto& p : people) {
    if (p.id == writer_id || !p.notify[kPartner]) continue;
    auto batch = notices::open_batch(c, hid, p.id, writer_id, now - kBatchWindowMicros);
    if (!batch) return batch.error();
    // Example: a batch already counting 2 makes this entry the third, so the texts read "recorded
    // 3 entries".
    int count = *batch ? (*batch)->count + 1 : 1;
    std::string n = std::to_string(count);
    auto text = [&](bool ko) -> notices::NoticeText {
      std::string who = name_or(*writer, "파트너", "Your partner", ko);
      if (ko) {
        return {count == 1 ? who + " 님이 새 내역을 적었어요"
                           : who + " 님이 내역 " + n + "건을 적었어요",
                "가계부에서 확인해 보세요"};
      }
      return {count == 1 ? who + " recorded an entry" : who + " recorded " + n + " entries",
              "Take a look in the ledger"};
    };
    // Growing rewrites both texts with the new count and moves the notice to the top of the list
    // instead of adding another.
    if (*batch) {
      if (auto s = notices::grow_batch(c, hid, (*batch)->id, count, text(true), text(false), now);
          !s)
        return s;
      continue;
    }
    // No key: repeats are held back by the open batch, and the writer id in `batch_from` is what
    // open_batch looks for the next time.
    auto added = notices::add(
        c, hid,
        {p.id, "partner", text(true), text(false), std::string("ledger"), std::nullopt, writer_id},
        now);
    if (!added) return added.error();
  }
  return {};
}

// Sums this month's expense lines, from the 1st to the clamped 31st (the month's last day),
// overall and per category, then writes threshold and category notices to each member with the
// budget switch on.
Status budget_notices(store::Connection& c, const Household& h,
                      const std::vector<Recipient>& people, Time now) {
  Day today = local_time(h.timezone, now).day;
  Month month{today.year(), today.month()};
  std::string key = month_key(month);
  auto lines = entries::lines(c, h.id, day_key(clamp_day(month, 1)), day_key(clamp_day(month, 31)));
  if (!lines) return lines.error();
  std::int64_t spent = 0;
  std::map<std::string, std::int64_t> by_category;
  for (const auto& line : *lines) {
    if (line.kind != "expense") continue;
    spent += line.amount;
    if (line.category_id) by_category[*line.category_id] += line.amount;
  }
  std::int64_t micros = unix_micros(now);
  // The highest threshold reached; a lower one reached with it is not told on its own.
  int reached = 0;
  if (h.monthly_budget && *h.monthly_budget > 0) {
    // Compares spent × 100 with budget × threshold in the wider type, so large amounts cannot
    // overflow. Example: a budget of 1,000,000 and spending of 820,000 give 82,000,000 against
    // 80,000,000 at 80, so reached is 80.
    entries::WideSum scaled = static_cast<entries::WideSum>(spent) * 100;
    for (int t : {50, 80}) {
      if (scaled >= static_cast<entries::WideSum>(*h.monthly_budget) * t) reached = t;
    }
  }
  auto cats = categories::list(c, h.id);
  if (!cats) return cats.error();
  // Days after today in this month: the 28th of a 30-day month leaves 2, the last day leaves 0.
  auto left =
      static_cast<unsigned>((month / date::last).day()) - static_cast<unsigned>(today.day());
  auto threshold_text = [&](bool ko) -> notices::NoticeText {
    std::string title =
        reached == 50
            ? (ko ? "이번 달 예산의 절반을 썼어요" : "Half of this month's budget is spent")
            : (ko ? "이번 달 예산의 80%를 썼어요" : "80% of this month's budget is spent");
    std::string sub =
        left == 0 ? (ko ? "오늘이 이번 달 마지막 날이에요" : "Today is the month's last day")
        : ko ? "이번 달이 " + std::to_string(left) + "일 남았어요"
             : std::to_string(left) + (left == 1 ? " day" : " days") + " left this month";
    return {title, sub};
  };
  for (const auto& p : people) {
    if (!p.notify[kBudget]) continue;
    if (reached) {
      // The 80 key is always checked, so once 80 % was told a 50 is never told; a 50 already told
      // does not hold back a later 80.
      std::vector<std::string> told{"budget:" + key + ":80"};
      if (reached == 50) told.push_back("budget:" + key + ":50");
      auto seen = notices::has_key(c, h.id, p.id, told);
      if (!seen) return seen.error();
      if (!*seen) {
        auto added = notices::add(
            c, h.id,
            {p.id, "budget", threshold_text(true), threshold_text(false), std::string("report"),
             "budget:" + key + ":" + std::to_string(reached), std::nullopt},
            micros);
        if (!added) return added.error();
      }
    }
    for (const auto& cat : *cats) {
      if (cat.kind != "expense" || !cat.budget) continue;
      auto it = by_category.find(cat.id);
      // Only spending strictly above the category's budget counts, and this runs whether or not
      // the household has a monthly budget; the category and month key keeps it to one notice per
      // category each month.
      if (it == by_category.end() || it->second <= *cat.budget) continue;
      // A default category in each language, the household's own names as typed.
      std::string ko = category_label(cat.name, "ko");
      std::string en = category_label(cat.name, "en");
      auto added = notices::add(
          c, h.id,
          {p.id,
           "budget",
           {ko + " 예산을 넘었어요", "이번 달 " + ko + " 지출이 예산보다 많아요"},
           {en + " is over budget", "This month's " + en + " spending is above its budget"},
           std::string("report"),
           "category:" + cat.id + ":" + key,
           std::nullopt},
          micros);
      if (!added) return added.error();
    }
  }
  return {};
}

// A cost with a parseable anchor is told only when its next occurrence from today is today itself;
// the day in the key keeps repeated runs to one notice per cost, member and day.
Status fixed_notices(store::Connection& c, const Household& h, const std::vector<Recipient>& people,
                     const Day& today, std::int64_t now) {
  auto costs = fixed_costs::list(c, h.id);
  if (!costs) return costs.error();
  for (const auto& cost : *costs) {
    if (!parse_day(cost.anchor)) continue;
    auto s = fixed_costs::schedule_of(cost);
    Day next = occurrence_on_or_after(s, today);
    if (date::sys_days{next} != date::sys_days{today}) continue;
    bool automatic = cost.automatic;
    const std::string& name = cost.name;
    notices::NoticeText ko{"오늘은 " + name + " 나가는 날이에요",
                           automatic ? "자동으로 기록해요" : "잊지 말고 기록해 두세요"};
    notices::NoticeText en{name + " goes out today",
                           automatic ? "Recorded automatically" : "Still to record"};
    for (const auto& p : people) {
      if (!p.notify[kFixed]) continue;
      auto added = notices::add(c, h.id,
                                {p.id, "fixed", ko, en, std::string("fixed"),
                                 "fixed:" + cost.id + ":" + day_key(today), std::nullopt},
                                now);
      if (!added) return added.error();
    }
  }
  return {};
}

// Tells every member, with no switch checked, how many entries wait unsorted, unless they still
// have an unread sort notice; the day key also limits it to one per day.
Status sort_notices(store::Connection& c, const Household& h, const std::vector<Recipient>& people,
                    const Day& today, std::int64_t now) {
  auto waiting = entries::unsorted_count(c, h.id);
  if (!waiting) return waiting.error();
  if (*waiting == 0) return {};
  std::string n = std::to_string(*waiting);
  for (const auto& p : people) {
    auto unread = notices::has_unread(c, h.id, p.id, "sort");
    if (!unread) return unread.error();
    if (*unread) continue;
    auto added = notices::add(c, h.id,
                              {p.id,
                               "sort",
                               {"정리할 내역 " + n + "건", "카테고리만 고르면 돼요"},
                               {n + (*waiting == 1 ? " entry" : " entries") + " to sort",
                                "Just pick a category for each"},
                               std::string("sort"),
                               "sort:" + day_key(today),
                               std::nullopt},
                              now);
    if (!added) return added.error();
  }
  return {};
}

}  // namespace

// Uses the caller's transaction with the members loaded here: the partner notice first, then the
// budget checks, stopping at the first failure.
Status entry_recorded(store::Connection& c, const Household& h, const std::string& writer_id,
                      Time now) {
  auto people = recipients(c, h.id);
  if (!people) return people.error();
  if (auto s = partner_notice(c, h.id, *people, writer_id, unix_micros(now)); !s) return s;
  return budget_notices(c, h, *people, now);
}

Status budgets(store::Database& db, const std::string& hid, Time now) {
  return with_household(db, hid, [&](store::Connection& c, const Household& h, const auto& people) {
    return budget_notices(c, h, people, now);
  });
}

// Tells every member other than the joiner, once per joiner through the join key; a joiner not
// among the members writes nothing.
Status joined(store::Database& db, const std::string& hid, const std::string& joiner_id, Time now) {
  return with_household(db, hid, [&](store::Connection& c, const Household&, const auto& people) {
    const Recipient* joiner = nullptr;
    for (const auto& p : people) joiner = p.id == joiner_id ? &p : joiner;
    if (!joiner) return Status();
    for (const auto& p : people) {
      if (p.id == joiner_id) continue;
      std::string ko = name_or(*joiner, "파트너", "Your partner", true);
      std::string en = name_or(*joiner, "파트너", "Your partner", false);
      auto added = notices::add(c, hid,
                                {p.id,
                                 "join",
                                 {ko + " 님이 가계부에 들어왔어요", "이제 둘이 함께 써요"},
                                 {en + " joined your household", "You now keep it together"},
                                 std::string("settings"),
                                 "join:" + joiner_id,
                                 std::nullopt},
                                unix_micros(now));
      if (!added) return Status(added.error());
    }
    return Status();
  });
}

// Fixed-cost notices from 09:00 and sort notices from 20:00 in the household's zone, budget checks
// at any hour; because of the keys, running this many times a day writes each notice once.
Status daily(store::Database& db, const std::string& hid, Time now) {
  return with_household(db, hid, [&](store::Connection& c, const Household& h, const auto& people) {
    LocalTime local = local_time(h.timezone, now);
    std::int64_t micros = unix_micros(now);
    if (hour_of(local) >= 9) {
      if (auto s = fixed_notices(c, h, people, local.day, micros); !s) return s;
    }
    if (hour_of(local) >= 20) {
      if (auto s = sort_notices(c, h, people, local.day, micros); !s) return s;
    }
    return budget_notices(c, h, people, now);
  });
}

}  // namespace bilvaro::ledger::notify
