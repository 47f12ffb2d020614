/*
 * Pins the text the briefing composer writes for a household's week or month: money formatting,
 * the spending comparison with the period before, budget pace, category changes, who spent what,
 * unsorted entries, suggested actions and labels. Two helpers build an Input. week() gives a
 * seven-day KRW period with a reader, a partner and two unbudgeted categories, and month() gives a
 * March period with no partner. Each test fills the period, previous, month_to_date and history
 * lines and then calls compose. Paragraphs are picked out by the screen their evidence leads to,
 * and text_of joins a paragraph's runs into the text a reader sees.
 */
#include "ledger/briefing_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "fx/money.h"
#include "ledger/category_names.h"

namespace bilvaro::ledger::briefing_text {
namespace {

// The parse result is dereferenced without a check, so every caller passes a valid ISO day.
Day day(const char* text) { return *parse_day(text); }

// An expense line on day `on`, filed under food by default and with no owner; the briefing counts
// ownerless lines as shared, and std::nullopt as category makes the line unsorted.
Line spend(std::int64_t amount, const char* on, std::optional<std::string> category = "food",
           std::optional<std::string> owner = std::nullopt) {
  return {"expense", amount, std::move(category), std::move(owner), on, false};
}

// A week of 5 to 11 December 2026 for the reader "me" with partner "you".
Input week(const char* locale) {
  Input in;
  in.kind = "week";
  in.start = day("2026-12-05");
  in.end = day("2026-12-11");
  in.locale = locale;
  in.currency = "KRW";
  in.reader_id = "me";
  in.partner_id = "you";
  in.partner_name = "민지";
  // Neither category has a budget; tests set one through the last field, as categories[1].budget
  // does for cafe.
  in.categories = {{"food", "식비", "food", "expense", std::nullopt},
                   {"cafe", "카페", "cafe", "expense", std::nullopt}};
  // History covers the three months before December, the span a suggested budget is averaged over
  // in week briefings.
  in.history_from = "2026-09";
  in.history_to = "2026-11";
  return in;
}

Input month(const char* locale, const char* currency) {
  Input in = week(locale);
  in.kind = "month";
  in.start = day("2026-03-01");
  in.end = day("2026-03-31");
  in.currency = currency;
  // Clearing the partner leaves month inputs with the reader alone.
  in.partner_id.clear();
  // The history window ends with March itself, so the March briefing's suggestion averages January
  // to March.
  in.history_from = "2026-01";
  in.history_to = "2026-03";
  return in;
}

std::string text_of(const Paragraph& p) {
  std::string s;
  // Strong and plain runs are joined alike, giving the sentence without its emphasis.
  for (const auto& r : p.runs) s += r.text;
  return s;
}

// The paragraph whose evidence leads to `screen`, or the first one without evidence.
std::string paragraph(const Written& w, const std::string& screen, int nth = 0) {
  for (const auto& p : w.paragraphs) {
    // nth is decremented only on a matching paragraph, so it counts among this screen's
    // paragraphs; a search that finds nothing yields the empty string, which fails the comparison
    // instead of crashing.
    if (p.evidence_screen == screen && nth-- == 0) return text_of(p);
  }
  return "";
}

TEST(FormatMoney, WritesMoneyAsTheInterfaceDoes) {
  struct Case {
    std::int64_t minor;
    const char* currency;
    const char* text;
  };
  // The negative amount is written as its magnitude with no sign; USD and SGD show two decimals,
  // and KRW and JPY show none.
  const Case cases[] = {
      {12000, "KRW", "12,000원"}, {0, "KRW", "0원"},       {1234567890, "KRW", "1,234,567,890원"},
      {-1500, "KRW", "1,500원"},  {1234, "USD", "$12.34"}, {5, "USD", "$0.05"},
      {300, "SGD", "S$3.00"},     {1200, "JPY", "¥1,200"}, {100000, "USD", "$1,000.00"},
  };
  for (const auto& c : cases) {
    // Streaming the minor amount names the failing case.
    EXPECT_EQ(fx::format_money(c.minor, *fx::find_currency(c.currency)), c.text) << c.minor;
  }
}

TEST(Compose, SpendingAgainstThePeriodBeforeInBothLanguages) {
  struct Case {
    Input in;
    const char* first;
  };
  Input less = week("ko");
  less.period = {spend(30000, "2026-12-06")};
  less.previous = {spend(50000, "2026-11-30")};
  Input same = week("ko");
  same.period = {spend(30000, "2026-12-06")};
  same.previous = {spend(30000, "2026-11-30")};
  Input none = week("ko");
  // Only income in the week, so the briefing says nothing was spent and makes no comparison.
  none.period = {{"income", 5000, std::nullopt, std::nullopt, "2026-12-06", false}};
  Input first_month = month("en", "USD");
  first_month.period = {spend(1250, "2026-03-04")};
  Input more_month = month("en", "USD");
  more_month.period = {spend(1250, "2026-03-04")};
  // 12.50 − 2.50 = 10.00 more than February; without a previous line, as in first_month, February
  // reads as having no spending.
  more_month.previous = {spend(250, "2026-02-04")};
  Input fresh = week("ko");  // a household newer than the week before: no comparison
  fresh.period = {spend(30000, "2026-12-06")};
  // had_previous false drops the comparison sentence, whereas an empty previous with had_previous
  // left true reads as "no spending".
  fresh.had_previous = false;
  // Amounts keep the input currency's format in either language, so the English text still shows
  // won.
  Input week_en = week("en");
  week_en.period = {spend(30000, "2026-12-06")};
  week_en.previous = {spend(50000, "2026-11-30")};
  const Case cases[] = {
      {less, "지난 7일 동안 30,000원 썼어요. 그 전 주보다 20,000원 덜 썼어요."},
      {same, "지난 7일 동안 30,000원 썼어요. 그 전 주에도 똑같이 썼어요."},
      {none, "지난 7일 동안 쓴 돈은 없어요."},
      {fresh, "지난 7일 동안 30,000원 썼어요."},
      {first_month, "You spent $12.50 in March. February had no spending."},
      {more_month, "You spent $12.50 in March. That's $10.00 more than in February."},
      {week_en,
       "You spent 30,000원 over the last seven days. That's 20,000원 less than the week "
       "before."},
  };
  for (const auto& c : cases) {
    Written w = compose(c.in);
    EXPECT_EQ(paragraph(w, "ledger"), c.first);
    // Every amount is a strong run that writes its own `money`.
    for (const auto& p : w.paragraphs) {
      for (const auto& r : p.runs) {
        if (!r.money) continue;
        EXPECT_TRUE(r.strong);
        // Each strong run's text is recomputed from its money value in the input currency, so an
        // amount written any other way fails.
        EXPECT_EQ(r.text, fx::format_money(*r.money, *fx::find_currency(c.in.currency)));
      }
    }
  }
}

TEST(Compose, BudgetPaceCategoriesAndWhoSpent) {
  Input in = week("ko");
  in.monthly_budget = 200000;
  // A cafe budget of 10,000 against the month's 12,000 in cafe makes it run 2,000 over.
  in.categories[1].budget = 10000;
  in.period = {spend(60000, "2026-12-05", "food", "me"), spend(12000, "2026-12-06", "cafe", "you"),
               spend(8000, "2026-12-07", std::nullopt)};
  in.previous = {spend(20000, "2026-11-29", "food"), spend(15000, "2026-11-30", "cafe")};
  // Month-to-date is the week plus an earlier December food line: 60,000 + 12,000 + 8,000 + 40,000
  // = 120,000.
  in.month_to_date = in.period;
  in.month_to_date.push_back(spend(40000, "2026-12-01", "food"));
  Written w = compose(in);
  // 120,000 of 200,000 is 60 %; 11 of 31 days is 35 %: ahead of pace.
  EXPECT_EQ(paragraph(w, "report", 0),
            "이번 달 예산의 60%를 썼어요. 한 달은 35%가 지났어요. 쓰는 속도가 빨라요. 남은 날은 "
            "조금 아껴 봐요.");
  // Food rose from 20,000 to 60,000 (40,000 more), and cafe fell from 15,000 to 12,000 (3,000
  // less).
  EXPECT_EQ(paragraph(w, "report", 1),
            "식비에 60,000원 썼어요. 그 전 주보다 40,000원 늘었어요. 반면 카페에는 3,000원 덜 "
            "썼어요. 이번 달 카페에는 예산보다 2,000원 더 썼어요.");
  // The fourth paragraph is taken by position, so this relies on the order compose writes
  // paragraphs in; it names the partner, then the reader, then the shared amount.
  EXPECT_EQ(text_of(w.paragraphs[3]), "민지 님이 12,000원, 내가 60,000원, 함께 8,000원 썼어요.");
  // The one uncategorized 8,000 line is both counted and totalled.
  EXPECT_EQ(paragraph(w, "sort"), "카테고리를 정하지 않은 지출이 1건, 8,000원 있어요.");

  Input over = in;
  // Another 90,000 brings month-to-date to 210,000, which is 105% of 200,000, and the pace advice
  // becomes that the budget is used up.
  over.month_to_date.push_back(spend(90000, "2026-12-02", "food"));
  EXPECT_EQ(paragraph(compose(over), "report", 0),
            "이번 달 예산의 105%를 썼어요. 한 달은 35%가 지났어요. 벌써 예산을 다 썼어요.");

  // In English the partner name is swapped in, and the custom cafe name stays as typed.
  in.locale = "en";
  in.partner_name = "Minji";
  Written en = compose(in);
  EXPECT_EQ(text_of(en.paragraphs[3]),
            "Minji spent 12,000원, you spent 60,000원 and 8,000원 went on shared costs.");
  EXPECT_EQ(paragraph(en, "report", 1),
            "Food took 60,000원. That's 40,000원 more than the week before. 카페 went down by "
            "3,000원. 카페 went 2,000원 over its budget this month.");
}

TEST(Compose, ActionsSuggestABudgetFromRecentMonthsAndPointToWhatWaits) {
  Input in = month("ko", "KRW");
  in.period = {spend(90000, "2026-03-10")};
  // Two of the three months before April hold entries, January none: it counts as a month
  // without spending, (90,000 + 61,000) / 3, rounded up.
  in.history = {spend(61000, "2026-02-03"), spend(90000, "2026-03-10"),
                spend(5000, "2026-03-11", "cafe")};
  // Waiting unsorted entries and a fixed cost due soon each add an action after the budget
  // suggestion; the report action comes last and is not primary.
  in.unsorted_waiting = 2;
  in.fixed_due_soon = 1;
  Written w = compose(in);
  ASSERT_EQ(w.actions.size(), 4u);
  const Action& budget = w.actions[0];
  EXPECT_EQ(budget.kind, "setCategoryBudget");
  EXPECT_TRUE(budget.primary);
  EXPECT_EQ(budget.category_id, "food");
  // 151,000 / 3 is about 50,334 and is rounded up to the next thousand, 51,000; the cafe line does
  // not count because the suggestion is for food.
  EXPECT_EQ(budget.amount, 51000);
  // The text keeps an {amount} placeholder, and the number travels in the amount field.
  EXPECT_EQ(budget.text, "식비 예산을 최근 석 달 기준으로 정해요: 한 달 {amount}");
  EXPECT_EQ(w.actions[1].kind, "openSort");
  EXPECT_EQ(w.actions[1].text, "정리할 내역 2건");
  EXPECT_EQ(w.actions[2].kind, "openFixed");
  EXPECT_EQ(w.actions[3].kind, "openReport");
  EXPECT_FALSE(w.actions[3].primary);
  EXPECT_EQ(w.label, "2026년 3월");

  // A category already budgeted at the suggestion, and nothing waiting: only the report.
  in.categories[0].budget = 51000;
  in.period = {spend(50000, "2026-03-10")};
  in.unsorted_waiting = 0;
  in.fixed_due_soon = 0;
  Written quiet = compose(in);
  ASSERT_EQ(quiet.actions.size(), 1u);
  EXPECT_EQ(quiet.actions[0].kind, "openReport");
  // The report action becomes primary when it is the only one.
  EXPECT_TRUE(quiet.actions[0].primary);
}

TEST(SuggestedBudget, RoundsUpToARoundAmount) {
  // The 1,001 is all food; the 1 filed under cafe is left out by category id.
  std::vector<Line> history = {spend(1001, "2026-01-02"), spend(1, "2026-02-02", "cafe")};
  EXPECT_EQ(suggested_budget(history, "food", "KRW", 2), 1000);  // 1001 / 2 months = 501
  EXPECT_EQ(suggested_budget(history, "food", "USD", 2), 600);   // $5.01 → $6
  EXPECT_EQ(suggested_budget(history, "food", "KRW", 3), 1000);  // 334
  // A category with no history suggests 0.
  EXPECT_EQ(suggested_budget(history, "none", "KRW", 3), 0);
}

// The suggestion averages over the months the household had of the three, and its text
// names that many: a month without entries counts, a month before the household does not,
// unless entries were recorded back into it.
TEST(SuggestedBudget, AveragesOverTheMonthsItsTextNames) {
  struct Case {
    const char* from;  // the month the history starts (the household's first, or January)
    std::vector<Line> history;
    const char* locale;
    std::int64_t amount;
    const char* text;
  };
  // Worked: from January, 150,000 / 3 = 50,000; from February, 150,000 / 2 = 75,000 or 90,000 / 2
  // = 45,000; from March, 90,000 / 1; from March with a January entry, 120,000 / 3 = 40,000.
  const Case cases[] = {
      {"2026-01",
       {spend(60000, "2026-02-03"), spend(90000, "2026-03-10")},
       "ko",
       50000,
       "식비 예산을 최근 석 달 기준으로 정해요: 한 달 {amount}"},
      {"2026-01",
       {spend(60000, "2026-02-03"), spend(90000, "2026-03-10")},
       "en",
       50000,
       "Set Food's budget from the last three months: {amount} a month"},
      {"2026-02",
       {spend(60000, "2026-02-03"), spend(90000, "2026-03-10")},
       "ko",
       75000,
       "식비 예산을 최근 두 달 기준으로 정해요: 한 달 {amount}"},
      {"2026-02",
       {spend(90000, "2026-03-10")},
       "en",
       45000,
       "Set Food's budget from the last two months: {amount} a month"},
      {"2026-03",
       {spend(90000, "2026-03-10")},
       "ko",
       90000,
       "식비 예산을 지난달 기준으로 정해요: 한 달 {amount}"},
      {"2026-03",
       {spend(90000, "2026-03-10")},
       "en",
       90000,
       "Set Food's budget from last month: {amount} a month"},
      // Begun in March with an entry recorded back to January: three months.
      {"2026-03",
       {spend(30000, "2026-01-20"), spend(90000, "2026-03-10")},
       "ko",
       40000,
       "식비 예산을 최근 석 달 기준으로 정해요: 한 달 {amount}"},
  };
  for (const auto& c : cases) {
    Input in = month(c.locale, "KRW");
    // The period is the same March food spending each time, so only history and history_from move
    // the suggestion.
    in.period = {spend(90000, "2026-03-10")};
    in.history = c.history;
    in.history_from = c.from;
    Written w = compose(in);
    ASSERT_FALSE(w.actions.empty());
    EXPECT_EQ(w.actions[0].amount, c.amount) << c.from << " " << c.locale;
    EXPECT_EQ(w.actions[0].text, c.text) << c.from << " " << c.locale;
  }
}

// The budget sentence gives the share of the budget, also past 100 %, without restating the
// budget inside it.
TEST(Compose, BudgetShareReadsAsAShareOfTheBudget) {
  struct Case {
    const char* kind;
    const char* locale;
    const char* text;
  };
  const Case cases[] = {
      {"month", "ko", "예산의 192%를 썼어요. 예산보다 2,300,000원 더 썼어요."},
      {"month", "en", "You used 192% of the budget. That's 2,300,000원 over budget."},
      {"week", "ko",
       "이번 달 예산의 192%를 썼어요. 한 달은 35%가 지났어요. 벌써 예산을 다 썼어요."},
      {"week", "en",
       "This month, 192% of the budget is spent with 35% of the month gone. The budget is "
       "already used up."},
  };
  for (const auto& c : cases) {
    Input in = std::string(c.kind) == "week" ? week(c.locale) : month(c.locale, "KRW");
    // 4,800,000 / 2,500,000 = 192% and 2,300,000 over; in the week briefing the month is 11 of 31
    // days in, so 35%.
    in.monthly_budget = 2500000;
    in.period = {spend(4800000, std::string(c.kind) == "week" ? "2026-12-06" : "2026-03-06")};
    in.month_to_date = in.period;
    EXPECT_EQ(paragraph(compose(in), "report", 0), c.text) << c.kind << " " << c.locale;
  }
}

TEST(CategoryLabel, DefaultNamesInTheReadersLanguageOwnNamesAsTyped) {
  struct Case {
    const char* name;
    const char* locale;
    const char* shown;
  };
  // Default names map between the languages in either direction after surrounding spaces are
  // trimmed; any other name, including one that only begins with a default name, comes back as
  // typed.
  const Case cases[] = {
      {"주거/통신", "en", "Housing & telecom"},
      {" 식비 ", "en", "Food"},
      {"목돈 모으기", "en", "Lump-sum goal"},
      {"주거/통신", "ko", "주거/통신"},
      {"Food", "ko", "식비"},
      {"Expenses", "ko", "지출"},
      {"Expenses", "en", "Expenses"},
      {"카페", "en", "카페"},
      {"카페", "ko", "카페"},
      {"Food", "en", "Food"},
      {"식비 모임", "en", "식비 모임"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(category_label(c.name, c.locale), c.shown) << c.name << " " << c.locale;
  }
}

// Every row of the interface's table reads the same here, both ways: a briefing names a
// category as the screens do.
TEST(CategoryLabel, MatchesTheInterfacesTable) {
  // The interface's table is read from the file named by BILVARO_CATEGORY_LABEL_TS.
  std::ifstream file(BILVARO_CATEGORY_LABEL_TS);
  ASSERT_TRUE(file) << BILVARO_CATEGORY_LABEL_TS;
  std::stringstream source;
  source << file.rdbuf();
  std::string ts = source.str();
  // Only the text before ENGLISH_TO_KOREAN is scanned, so each pair is read once, Korean first; if
  // the marker is absent, find returns npos and the whole file is kept.
  std::string table = ts.substr(0, ts.find("ENGLISH_TO_KOREAN"));
  // Matches ["Korean", "English"] pairs written with one space after the comma.
  std::regex row(R"re(\["([^"]+)", "([^"]+)"\])re");
  int rows = 0;
  for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it, ++rows) {
    std::string ko = (*it)[1], en = (*it)[2];
    EXPECT_EQ(category_label(ko, "en"), en);
    EXPECT_EQ(category_label(en, "ko"), ko);
  }
  // The fixed row count fails the test if a change in the file's format lets the regex match fewer
  // rows, which would otherwise go unchecked.
  EXPECT_EQ(rows, 28);
}

TEST(Compose, DefaultCategoriesInTheReadersLanguage) {
  Input in = week("en");
  // A default-named category with a 100,000 budget: spending 150,000 puts it 50,000 over, and an
  // empty previous with had_previous left true reads as none the week before.
  in.categories.push_back({"home", "주거/통신", "home", "expense", 100000});
  in.period = {spend(150000, "2026-12-06", "home"), spend(3000, "2026-12-07", "cafe")};
  in.month_to_date = in.period;
  in.history = in.period;
  EXPECT_EQ(paragraph(compose(in), "report"),
            "Housing & telecom took 150,000원. There was none the week before. "
            "Housing & telecom went 50,000원 over its budget this month.");
  Input cafe = week("en");
  cafe.period = {spend(3000, "2026-12-07", "cafe")};
  // A custom name keeps its typed form inside English action text.
  cafe.history = cafe.period;
  EXPECT_EQ(compose(cafe).actions[0].text,
            "Set 카페's budget from the last three months: {amount} a month");
  in.locale = "ko";
  in.categories.back().name = "Food";  // a default name typed in English
  EXPECT_EQ(paragraph(compose(in), "report"),
            "식비에 150,000원 썼어요. 그 전 주에는 없던 지출이에요. 이번 달 식비에는 "
            "예산보다 50,000원 더 썼어요.");
}

TEST(LabelOf, NamesWeeksAndMonths) {
  // A week that crosses months names both months; a week inside one month names it once, as the
  // third case shows.
  EXPECT_EQ(label_of("week", day("2026-11-29"), day("2026-12-05"), "ko"), "11월 29일 – 12월 5일");
  EXPECT_EQ(label_of("week", day("2026-11-29"), day("2026-12-05"), "en"), "Nov 29 – Dec 5");
  EXPECT_EQ(label_of("week", day("2026-12-05"), day("2026-12-11"), "en"), "Dec 5 – 11");
  EXPECT_EQ(label_of("month", day("2026-11-01"), day("2026-11-30"), "en"), "November 2026");
}

}  // namespace
}  // namespace bilvaro::ledger::briefing_text
