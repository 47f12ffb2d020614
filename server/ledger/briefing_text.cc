/*
 * Turns a period's ledger lines into the text of a weekly or monthly briefing. compose() picks
 * Korean or English and fills a Context with the phrases for the period and the one before. It
 * then lets each section function append at most one Paragraph, in a fixed order, and ends with
 * suggested actions. Each section sums the Input's line lists itself and leaves itself out when it
 * has nothing to say. Writer::say builds the sentences, splitting a pattern into plain runs and
 * strong runs for amounts and figures, so an amount keeps its raw value beside its formatted text.
 */
#include "ledger/briefing_text.h"

#include <algorithm>
#include <map>

#include "fx/money.h"
#include "ledger/category_names.h"

namespace bilvaro::ledger::briefing_text {

namespace {

// Indexed by month number minus one; month_number() gives 1 to 12.
constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr const char* kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

unsigned month_number(const Day& d) { return static_cast<unsigned>(d.month()); }
unsigned day_number(const Day& d) { return static_cast<unsigned>(d.day()); }

// A piece of a sentence: an amount, another figure (count, percentage) or plain text.
struct Arg {
  // kMoney uses money, in minor units, formatted with the writer's currency; kFigure and kPlain
  // use text.
  enum Type { kMoney, kFigure, kPlain } type;
  std::int64_t money = 0;
  std::string text;
};
Arg money(std::int64_t minor) { return {Arg::kMoney, minor, {}}; }
Arg figure(std::string text) { return {Arg::kFigure, 0, std::move(text)}; }
Arg plain(std::string text) { return {Arg::kPlain, 0, std::move(text)}; }

class Writer {
 public:
  // An empty currency code falls back to KRW.
  explicit Writer(const std::string& currency)
      : currency_(*fx::find_currency(currency.empty() ? "KRW" : currency)) {}

  // Appends `pattern` to `p`, its "{0}", "{1}", ... replaced by the arguments.
  void say(Paragraph& p, std::string_view pattern, const std::vector<Arg>& args) const {
    // plain_text gathers literal text and kPlain arguments until a strong run or the end, and
    // flush() merges it into the last run when that run is plain. For example, say(p, "You spent
    // {1} {0}.", {plain("in May"), money(1200)}) gives the plain run "You spent ", then a strong
    // run with the formatted 1200 and money 1200, then the plain run " in May.".
    std::string plain_text;
    auto flush = [&] {
      if (plain_text.empty()) return;
      if (!p.runs.empty() && !p.runs.back().strong) {
        p.runs.back().text += plain_text;
      } else {
        p.runs.push_back({plain_text, false, std::nullopt});
      }
      plain_text.clear();
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      // Only a single digit between braces is a placeholder, so {0} to {9} at most; "{10}" is
      // copied as text. args.at() throws when the digit names an argument that was not passed.
      if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
          pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
        const Arg& a = args.at(static_cast<std::size_t>(pattern[i + 1] - '0'));
        // Skips the digit and the closing brace; the loop's ++i passes the rest.
        i += 2;
        if (a.type == Arg::kPlain) {
          plain_text += a.text;
          continue;
        }
        flush();
        if (a.type == Arg::kMoney) {
          p.runs.push_back({fx::format_money(a.money, currency_), true, a.money});
        } else {
          p.runs.push_back({a.text, true, std::nullopt});
        }
        continue;
      }
      plain_text.push_back(pattern[i]);
    }
    flush();
  }

 private:
  fx::Currency currency_;
};

// Lines of other kinds add nothing; an empty list sums to 0.
std::int64_t sum_of(const std::vector<Line>& lines, std::string_view kind) {
  std::int64_t s = 0;
  for (const auto& l : lines) s += l.kind == kind ? l.amount : 0;
  return s;
}

// Expense sums by category (sorted expenses only).
std::map<std::string, std::int64_t> by_category(const std::vector<Line>& lines) {
  std::map<std::string, std::int64_t> out;
  for (const auto& l : lines) {
    // Expenses without a category are left out here; unsorted() reports them.
    if (l.kind == "expense" && l.category_id) out[*l.category_id] += l.amount;
  }
  return out;
}

// Whole percent, rounded down, wide enough that no amount overflows it.
std::int64_t percent(std::int64_t part, std::int64_t whole) {
  // part * 100 is taken in 128 bits, so a large amount cannot overflow before the division; e.g.
  // percent(450, 1000) is 45 and percent(999, 1000) is 99.
  __extension__ typedef __int128 Wide;
  // A zero or negative whole gives 0 instead of dividing by it.
  if (whole <= 0) return 0;
  return static_cast<std::int64_t>(static_cast<Wide>(part) * 100 / whole);
}

std::string pct(std::int64_t p) { return std::to_string(p) + "%"; }

std::string capitalised(std::string s) {
  // Only an ASCII lowercase first letter changes.
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

struct Context {
  const Input& in;
  bool ko;
  bool week;
  Writer w;
  std::string ko_prev;  // "그 전 주" or "10월"
  std::string en_prev;  // "the week before" or "October"
  std::string ko_span;  // "지난 7일 동안" or "11월에"
  std::string en_span;  // "over the last seven days" or "in November"

  // Linear search over in.categories; nullptr for an id not among them, which the sections use to
  // skip such ids.
  const Category* category(const std::string& id) const {
    for (const auto& c : in.categories) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }
  // A default category in the reader's language, the household's own names as typed.
  std::string name_of(const Category& c) const { return category_label(c.name, in.locale); }
};

void spending(const Context& x, std::vector<Paragraph>& out) {
  Paragraph p;
  // Only expense lines count here; savings have their own paragraph.
  std::int64_t total = sum_of(x.in.period, "expense");
  std::int64_t before = sum_of(x.in.previous, "expense");
  if (total == 0) {
    x.w.say(p, x.ko ? "{0} 쓴 돈은 없어요." : "No spending {0}.",
            {plain(x.ko ? x.ko_span : x.en_span)});
  } else {
    x.w.say(p, x.ko ? "{0} {1} 썼어요." : "You spent {1} {0}.",
            {plain(x.ko ? x.ko_span : x.en_span), money(total)});
    if (!x.in.had_previous) {
      // The household is newer than the period before: nothing to compare.
    } else if (before == 0) {
      x.w.say(p, x.ko ? " {0}에는 쓴 돈이 없었어요." : " {0} had no spending.",
              {plain(x.ko ? x.ko_prev : capitalised(x.en_prev))});
    } else if (total == before) {
      x.w.say(p, x.ko ? " {0}에도 똑같이 썼어요." : " The same as {0}.",
              {plain(x.ko ? x.ko_prev : (x.week ? x.en_prev : "in " + x.en_prev))});
    } else {
      bool more = total > before;
      // diff is the positive gap, and the chosen sentence carries the direction.
      std::int64_t diff = more ? total - before : before - total;
      if (x.ko) {
        x.w.say(p, more ? " {0}보다 {1} 더 썼어요." : " {0}보다 {1} 덜 썼어요.",
                {plain(x.ko_prev), money(diff)});
      } else {
        x.w.say(p, more ? " That's {1} more than {0}." : " That's {1} less than {0}.",
                {plain(x.week ? x.en_prev : "in " + x.en_prev), money(diff)});
      }
    }
  }
  p.evidence_label = x.ko ? "내역 보기" : "See entries";
  p.evidence_screen = "ledger";
  out.push_back(std::move(p));
}

void budget(const Context& x, std::vector<Paragraph>& out) {
  // No budget, or a zero or negative one, drops the paragraph.
  if (!x.in.monthly_budget || *x.in.monthly_budget <= 0) return;
  std::int64_t b = *x.in.monthly_budget;
  Paragraph p;
  if (x.week) {
    std::int64_t spent = sum_of(x.in.month_to_date, "expense");
    std::int64_t used = percent(spent, b);
    // Days in the end date's month: 30 for November, 29 for a leap-year February.
    auto days = static_cast<unsigned>((x.in.end.year() / x.in.end.month() / date::last).day());
    // Share of the month gone by the briefing's end day; e.g. ending on the 15th of a 30-day month
    // gives 50.
    std::int64_t gone = percent(day_number(x.in.end), days);
    x.w.say(p,
            x.ko ? "이번 달 예산의 {0}를 썼어요. 한 달은 {1}가 지났어요."
                 : "This month, {0} of the budget is spent with {1} of the month gone.",
            {figure(pct(used)), figure(pct(gone))});
    // Checked in this order: used up, then more than 10 points ahead of the month, then more than
    // 10 points behind, else on pace. With 50% of the month gone, 61% used is ahead, 39% is
    // comfortably under, and 40 to 60 is on pace.
    if (used >= 100) {
      x.w.say(p, x.ko ? " 벌써 예산을 다 썼어요." : " The budget is already used up.", {});
    } else if (used > gone + 10) {
      x.w.say(p,
              x.ko ? " 쓰는 속도가 빨라요. 남은 날은 조금 아껴 봐요."
                   : " That's ahead of pace; the rest of the month calls for care.",
              {});
    } else if (used + 10 < gone) {
      x.w.say(p, x.ko ? " 여유 있게 쓰고 있어요." : " You're comfortably under pace.", {});
    } else {
      x.w.say(p, x.ko ? " 딱 페이스에 맞아요." : " Right on pace.", {});
    }
  } else {
    // A month briefing compares the whole month's spending with the budget instead of a pace.
    std::int64_t spent = sum_of(x.in.period, "expense");
    x.w.say(p, x.ko ? "예산의 {0}를 썼어요." : "You used {0} of the budget.",
            {figure(pct(percent(spent, b)))});
    if (spent > b) {
      x.w.say(p, x.ko ? " 예산보다 {0} 더 썼어요." : " That's {0} over budget.",
              {money(spent - b)});
    } else if (spent < b) {
      x.w.say(p, x.ko ? " 예산보다 {0} 덜 썼어요." : " That's {0} under budget.",
              {money(b - spent)});
    } else {
      x.w.say(p, x.ko ? " 예산에 딱 맞췄어요." : " Exactly on budget.", {});
    }
  }
  p.evidence_label = x.ko ? "리포트 보기" : "See report";
  p.evidence_screen = "report";
  out.push_back(std::move(p));
}

// The category that spent most over its budget this month, with how much: none when none did.
std::optional<std::pair<std::string, std::int64_t>> overrun(const Context& x) {
  // A week briefing measures the month so far against the monthly category budgets; a month
  // briefing uses its own period.
  auto month = by_category(x.week ? x.in.month_to_date : x.in.period);
  std::optional<std::pair<std::string, std::int64_t>> worst;
  for (const auto& c : x.in.categories) {
    if (c.kind != "expense" || !c.budget) continue;
    auto it = month.find(c.id);
    std::int64_t spent = it == month.end() ? 0 : it->second;
    // Only a strictly larger overrun replaces the worst, so on a tie the category listed first in
    // in.categories wins.
    if (spent > *c.budget && (!worst || spent - *c.budget > worst->second)) {
      worst = std::pair{c.id, spent - *c.budget};
    }
  }
  return worst;
}

// The category whose spending rose most against the period before: none when none rose.
std::optional<std::string> biggest_rise(const Context& x) {
  auto now = by_category(x.in.period);
  auto then = by_category(x.in.previous);
  std::optional<std::string> best;
  std::int64_t best_diff = 0;
  for (const auto& [id, cur] : now) {
    // An id with nothing in the period before counts as 0 there, so a newly used category's whole
    // amount is its rise.
    std::int64_t diff = cur - (then.count(id) ? then[id] : 0);
    // Only a rise above 0 counts, and only for ids found in in.categories; ties go to the smaller
    // id, since the map is sorted by id.
    if (diff > best_diff && x.category(id)) {
      best = id;
      best_diff = diff;
    }
  }
  return best;
}

void categories(const Context& x, std::vector<Paragraph>& out) {
  auto now = by_category(x.in.period);
  auto then = by_category(x.in.previous);
  Paragraph p;
  if (auto up = biggest_rise(x)) {
    const Category* c = x.category(*up);
    // *up came from now, so this entry exists.
    std::int64_t cur = now[*up];
    std::int64_t prev = then.count(*up) ? then[*up] : 0;
    x.w.say(p, x.ko ? "{0}에 {1} 썼어요." : "{0} took {1}.", {plain(x.name_of(*c)), money(cur)});
    // prev == 0 with a period before means the category is new this period; without a period
    // before there is nothing to say.
    if (prev == 0 && !x.in.had_previous) {
      // Nothing to compare with.
    } else if (prev == 0) {
      x.w.say(p, x.ko ? " {0}에는 없던 지출이에요." : " There was none {0}.",
              {plain(x.ko ? x.ko_prev : (x.week ? x.en_prev : "in " + x.en_prev))});
    } else {
      x.w.say(
          p, x.ko ? " {0}보다 {1} 늘었어요." : " That's {1} more than {0}.",
          {plain(x.ko ? x.ko_prev : (x.week ? x.en_prev : "in " + x.en_prev)), money(cur - prev)});
    }
  }
  // The category that fell most.
  std::optional<std::string> down;
  std::int64_t down_diff = 0;
  // Mirrors biggest_rise() for falls, counting categories with nothing spent this period as 0;
  // ties again go to the smaller id.
  for (const auto& [id, prev] : then) {
    std::int64_t cur = now.count(id) ? now[id] : 0;
    if (prev - cur > down_diff && x.category(id)) {
      down = id;
      down_diff = prev - cur;
    }
  }
  if (down) {
    // {2} is a joining lead: empty while the paragraph is still empty, otherwise a space, with a
    // contrasting word in Korean, so the sentences run on.
    x.w.say(p, x.ko ? "{2}{0}에는 {1} 덜 썼어요." : "{2}{0} went down by {1}.",
            {plain(x.name_of(*x.category(*down))), money(down_diff),
             plain(p.runs.empty() ? "" : (x.ko ? " 반면 " : " "))});
  }
  if (auto over = overrun(x)) {
    const Category* c = x.category(over->first);
    if (x.ko) {
      // For a month, dropping the last three bytes of ko_span, the UTF-8 postposition, turns
      // "11월에" into "11월"; a week always speaks of this month.
      x.w.say(p, "{2}{0} {3}에는 예산보다 {1} 더 썼어요.",
              {plain(x.week ? "이번 달" : x.ko_span.substr(0, x.ko_span.size() - 3)),
               money(over->second), plain(p.runs.empty() ? "" : " "), plain(x.name_of(*c))});
    } else {
      x.w.say(p, "{2}{3} went {1} over its budget {0}.",
              {plain(x.week ? "this month" : x.en_span), money(over->second),
               plain(p.runs.empty() ? "" : " "), plain(x.name_of(*c))});
    }
  }
  // Nothing rose, fell or overran, so no paragraph.
  if (p.runs.empty()) return;
  p.evidence_label = x.ko ? "리포트 보기" : "See report";
  p.evidence_screen = "report";
  out.push_back(std::move(p));
}

void who_spent(const Context& x, std::vector<Paragraph>& out) {
  // Without a partner there is no split to tell.
  if (x.in.partner_id.empty()) return;
  std::int64_t partner = 0, me = 0, shared = 0;
  for (const auto& l : x.in.period) {
    if (l.kind != "expense") continue;
    // An expense owned by neither the reader nor the partner, or with no owner, counts as shared.
    if (l.owner_id && *l.owner_id == x.in.reader_id) {
      me += l.amount;
    } else if (l.owner_id && *l.owner_id == x.in.partner_id) {
      partner += l.amount;
    } else {
      shared += l.amount;
    }
  }
  // Skipped when the period has no expenses at all.
  if (partner + me + shared == 0) return;
  Paragraph p;
  std::vector<std::pair<std::string, std::int64_t>> parts;
  if (x.ko) {
    if (partner) parts.push_back({x.in.partner_name + " 님이 ", partner});
    if (me) parts.push_back({"내가 ", me});
    if (shared) parts.push_back({"함께 ", shared});
    for (std::size_t i = 0; i < parts.size(); ++i) {
      x.w.say(p, i ? ", {0}{1}" : "{0}{1}", {plain(parts[i].first), money(parts[i].second)});
    }
    x.w.say(p, " 썼어요.", {});
  } else {
    if (partner) parts.push_back({x.in.partner_name + " spent ", partner});
    if (me) parts.push_back({"you spent ", me});
    if (shared) parts.push_back({"", shared});
    // English joins the parts as a list, with the first one capitalised, ", " between parts and "
    // and " before the last. Partner 30, reader 20 and shared 10 read "<partner> spent 30, you
    // spent 20 and 10 went on shared costs.".
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string sep = i == 0 ? "" : (i + 1 == parts.size() ? " and " : ", ");
      std::string lead = i == 0 ? capitalised(parts[i].first) : parts[i].first;
      bool is_shared = parts[i].first.empty();
      // A shared part has no leading text, so its amount comes first; the argument order lets one
      // argument list serve both patterns.
      x.w.say(p, is_shared ? "{0}{1} went on shared costs" : "{0}{2}{1}",
              {plain(sep), money(parts[i].second), plain(lead)});
    }
    x.w.say(p, ".", {});
  }
  out.push_back(std::move(p));
}

void fixed_costs(const Context& x, std::vector<Paragraph>& out) {
  int n = 0;
  std::int64_t sum = 0;
  for (const auto& l : x.in.period) {
    if (l.kind == "expense" && l.fixed) {
      ++n;
      sum += l.amount;
    }
  }
  // fixed_due_soon comes from the Input, counted outside this function; it alone can make the
  // paragraph.
  int soon = x.in.fixed_due_soon;
  if (n == 0 && soon == 0) return;
  Paragraph p;
  if (n > 0) {
    if (x.ko) {
      x.w.say(p, "고정비로 {0}, {1} 나갔어요.", {figure(std::to_string(n) + "건"), money(sum)});
    } else {
      x.w.say(p, n == 1 ? "{0} fixed cost went out: {1}." : "{0} fixed costs went out: {1}.",
              {figure(std::to_string(n)), money(sum)});
    }
  }
  if (soon > 0) {
    std::string lead = p.runs.empty() ? "" : " ";
    if (x.ko) {
      // When fixed costs went out this period, the upcoming ones are "more"; otherwise the
      // sentence names them as fixed costs.
      x.w.say(p, n ? "{0}앞으로 7일 안에 {1}이 더 나가요." : "앞으로 7일 안에 고정비 {1}이 나가요.",
              {plain(lead), figure(std::to_string(soon) + "건")});
    } else {
      x.w.say(p,
              soon == 1 ? (n ? "{0}{1} more is due in the next seven days."
                             : "{0}{1} fixed cost is due in the next seven days.")
                        : (n ? "{0}{1} more are due in the next seven days."
                             : "{0}{1} fixed costs are due in the next seven days."),
              {plain(lead), figure(std::to_string(soon))});
    }
  }
  p.evidence_label = x.ko ? "고정비 보기" : "See fixed costs";
  p.evidence_screen = "fixed";
  out.push_back(std::move(p));
}

void unsorted(const Context& x, std::vector<Paragraph>& out) {
  int n = 0;
  std::int64_t sum = 0;
  for (const auto& l : x.in.period) {
    if (l.kind == "expense" && !l.category_id) {
      ++n;
      sum += l.amount;
    }
  }
  if (n == 0) return;
  Paragraph p;
  if (x.ko) {
    x.w.say(p, "카테고리를 정하지 않은 지출이 {0}, {1} 있어요.",
            {figure(std::to_string(n) + "건"), money(sum)});
  } else {
    x.w.say(p,
            n == 1 ? "{0} expense worth {1} has no category yet."
                   : "{0} expenses worth {1} have no category yet.",
            {figure(std::to_string(n)), money(sum)});
  }
  p.evidence_label = x.ko ? "정리하러 가기" : "Sort them";
  p.evidence_screen = "sort";
  out.push_back(std::move(p));
}

void savings(const Context& x, std::vector<Paragraph>& out) {
  std::int64_t saved = sum_of(x.in.period, "saving");
  // A week measures the goal against the month's savings so far; a month uses its own savings.
  std::int64_t month = x.week ? sum_of(x.in.month_to_date, "saving") : saved;
  bool goal = x.in.saving_goal && *x.in.saving_goal > 0;
  // Skipped when nothing was saved this period, unless there is a goal and the month already has
  // savings toward it.
  if (saved == 0 && !(goal && month > 0)) return;
  Paragraph p;
  if (saved > 0) {
    x.w.say(p, x.ko ? "{0} {1} 저축했어요." : "You saved {1} {0}.",
            {plain(x.ko ? x.ko_span : x.en_span), money(saved)});
  }
  if (goal) {
    std::int64_t g = *x.in.saving_goal;
    // E.g. 150,000 saved toward a 200,000 goal gives 75%; the figure can pass 100.
    std::int64_t p100 = percent(month, g);
    std::string lead = p.runs.empty() ? "" : " ";
    if (x.week) {
      x.w.say(p,
              x.ko ? "{0}이번 달 저축은 목표 {1}의 {2}예요."
                   : "{0}This month's savings stand at {2} of the {1} goal.",
              {plain(lead), money(g), figure(pct(p100))});
    } else {
      x.w.say(p, x.ko ? "{0}목표 {1}의 {2}예요." : "{0}That's {2} of the {1} goal.",
              {plain(lead), money(g), figure(pct(p100))});
    }
    // Reaching or passing the goal adds the cheer.
    if (month >= g) x.w.say(p, x.ko ? " 목표를 채웠어요!" : " Goal reached!", {});
  }
  p.evidence_label = x.ko ? "리포트 보기" : "See report";
  p.evidence_screen = "report";
  out.push_back(std::move(p));
}

std::vector<Action> actions(const Context& x) {
  std::vector<Action> out;
  // A category budget: for the category furthest over its budget, else for the one that
  // rose most and has none.
  std::optional<std::string> target;
  if (auto over = overrun(x)) {
    target = over->first;
  } else if (auto up = biggest_rise(x); up && !x.category(*up)->budget) {
    target = *up;
  }
  if (target) {
    const Category* c = x.category(*target);
    int months = history_months(x.in);
    std::int64_t amount = suggested_budget(x.in.history, *target, x.in.currency, months);
    // Suggested only when the history yields an amount and it differs from any budget already set.
    if (amount > 0 && (!c->budget || *c->budget != amount)) {
      Action a;
      a.id = "budget-" + c->id;
      a.icon = c->icon.empty() ? "tag" : c->icon;
      a.kind = "setCategoryBudget";
      // The text names the months the amount averages over.
      static constexpr const char* kKoSpan[] = {"지난달", "최근 두 달", "최근 석 달"};
      static constexpr const char* kEnSpan[] = {"last month", "the last two months",
                                                "the last three months"};
      // 1, 2, and 3 or more months choose the first, second and third phrase, while the amount
      // still averages over all the months.
      int span = std::clamp(months, 1, 3) - 1;
      std::string name = x.name_of(*c);
      // {amount} stays literally in the text, beside a.amount; say() is not used for action texts.
      a.text = x.ko ? name + " 예산을 " + kKoSpan[span] + " 기준으로 정해요: 한 달 {amount}"
                    : "Set " + name + "'s budget from " + kEnSpan[span] + ": {amount} a month";
      a.cta = x.ko ? "예산 정하기" : "Set budget";
      a.category_id = c->id;
      a.amount = amount;
      out.push_back(std::move(a));
    }
  }
  if (x.in.unsorted_waiting > 0) {
    std::string n = std::to_string(x.in.unsorted_waiting);
    out.push_back({"sort", "list", x.ko ? "정리하기" : "Sort", "openSort",
                   x.ko ? "정리할 내역 " + n + "건"
                        : n + (x.in.unsorted_waiting == 1 ? " entry" : " entries") + " to sort",
                   false, std::nullopt, std::nullopt});
  }
  if (x.in.fixed_due_soon > 0) {
    std::string n = std::to_string(x.in.fixed_due_soon);
    out.push_back({"fixed", "repeat", x.ko ? "보기" : "View", "openFixed",
                   x.ko ? "앞으로 7일 안에 나갈 고정비 " + n + "건 확인하기"
                        : "Check the fixed costs due in the next seven days (" + n + ")",
                   false, std::nullopt, std::nullopt});
  }
  // One navigation action is always added, so out is never empty when the first action is marked
  // primary below.
  if (x.week) {
    out.push_back({"ledger", "receipt", x.ko ? "보기" : "View", "openLedger",
                   x.ko ? "지난 7일 내역 보기" : "See the last seven days' entries", false,
                   std::nullopt, std::nullopt});
  } else {
    out.push_back({"report", "chart", x.ko ? "보기" : "Open", "openReport",
                   x.ko ? std::to_string(month_number(x.in.start)) + "월 리포트 자세히 보기"
                        : std::string("See the full ") + kMonthNames[month_number(x.in.start) - 1] +
                              " report",
                   false, std::nullopt, std::nullopt});
  }
  // The first action added is the primary one: the budget suggestion when there is one.
  out.front().primary = true;
  return out;
}

}  // namespace

int history_months(const Input& in) {
  // Months counted inclusively from history_from, or from any earlier month among the history
  // lines, up to history_to.
  std::string from = in.history_from;
  for (const auto& l : in.history) {
    // A line's day begins with its "YYYY-MM" month, so string comparison orders months.
    std::string m = l.day.substr(0, 7);
    if (from.empty() || m < from) from = m;
  }
  auto first = parse_month(from);
  auto last = parse_month(in.history_to);
  // An unparsable bound counts as a single month.
  if (!first || !last) return 1;
  auto index = [](const Month& m) {
    return static_cast<int>(m.year()) * 12 + static_cast<int>(static_cast<unsigned>(m.month()));
  };
  // E.g. September to November gives 3; never below 1, even when history_to comes before the first
  // month.
  return std::max(1, index(*last) - index(*first) + 1);
}

std::int64_t suggested_budget(const std::vector<Line>& history, const std::string& category_id,
                              const std::string& currency, int months) {
  std::int64_t sum = 0;
  for (const auto& l : history) {
    if (l.kind == "expense" && l.category_id && *l.category_id == category_id) sum += l.amount;
  }
  // No expenses in the category, or a sum that is not positive, suggests nothing.
  if (sum <= 0) return 0;
  // months below 1 count as 1.
  std::int64_t n = std::max(1, months);
  std::int64_t unit = currency == "KRW" ? 1000 : 100;
  // The average is rounded up, then rounded up to a whole 1,000 for KRW or 100 minor units
  // otherwise: KRW 250,500 over 3 months averages 83,500 and becomes 84,000.
  std::int64_t avg = (sum + n - 1) / n;
  return (avg + unit - 1) / unit * unit;
}

std::string label_of(const std::string& kind, const Day& start, const Day& end,
                     const std::string& locale) {
  // Every locale but "en" gets Korean, as in compose().
  bool ko = locale != "en";
  unsigned sm = month_number(start), em = month_number(end);
  if (kind == "month") {
    int y = static_cast<int>(start.year());
    return ko ? std::to_string(y) + "년 " + std::to_string(sm) + "월"
              : std::string(kMonthNames[sm - 1]) + " " + std::to_string(y);
  }
  // A week reads "Nov 3 – 9", or "Oct 28 – Nov 3" when it crosses a month; the Korean label
  // likewise repeats the month only then.
  std::string sd = std::to_string(day_number(start)), ed = std::to_string(day_number(end));
  if (ko) {
    return std::to_string(sm) + "월 " + sd + "일 – " +
           (sm == em ? "" : std::to_string(em) + "월 ") + ed + "일";
  }
  return std::string(kMonthShort[sm - 1]) + " " + sd + " – " +
         (sm == em ? "" : std::string(kMonthShort[em - 1]) + " ") + ed;
}

Written compose(const Input& in) {
  // Any locale other than "en" reads Korean, and any kind other than "week" is written as a month.
  bool ko = in.locale != "en";
  bool week = in.kind == "week";
  Context x{in, ko, week, Writer(in.currency), {}, {}, {}, {}};
  unsigned m = month_number(in.start);
  // January's previous month wraps to December.
  unsigned pm = m == 1 ? 12 : m - 1;
  if (week) {
    x.ko_prev = "그 전 주";
    x.en_prev = "the week before";
    x.ko_span = "지난 7일 동안";
    x.en_span = "over the last seven days";
  } else {
    x.ko_prev = std::to_string(pm) + "월";
    x.en_prev = kMonthNames[pm - 1];
    x.ko_span = std::to_string(m) + "월에";
    x.en_span = std::string("in ") + kMonthNames[m - 1];
  }
  Written out;
  out.label = label_of(in.kind, in.start, in.end, in.locale);
  // Each section appends at most one paragraph, so paragraphs always come in this order.
  spending(x, out.paragraphs);
  budget(x, out.paragraphs);
  categories(x, out.paragraphs);
  who_spent(x, out.paragraphs);
  fixed_costs(x, out.paragraphs);
  unsorted(x, out.paragraphs);
  savings(x, out.paragraphs);
  out.actions = actions(x);
  return out;
}

}  // namespace bilvaro::ledger::briefing_text
