#include "ledger/category_names.h"

#include <array>
#include <utility>

namespace bilvaro::ledger {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The 25 default categories, then the three entry kinds (an entry without a name is named
// after its kind), with their English names: the same rows as the interface's own table.
constexpr std::array<Pair, 28> kKoreanToEnglish{{
    {"식비", "Food"},
    {"카페/간식", "Cafe & snacks"},
    {"마트/장보기", "Groceries"},
    {"교통", "Transport"},
    {"온라인쇼핑", "Online shopping"},
    {"생활/공과금", "Utilities & bills"},
    {"주거/통신", "Housing & telecom"},
    {"문화/여가", "Culture & leisure"},
    {"의료/건강", "Health & medical"},
    {"뷰티/미용", "Beauty"},
    {"교육", "Education"},
    {"여행/숙박", "Travel & lodging"},
    {"반려동물", "Pets"},
    {"경조사", "Gifts & events"},
    {"기타", "Other"},
    {"급여", "Salary"},
    {"용돈", "Allowance"},
    {"이자/투자수익", "Interest & investment income"},
    {"상여금", "Bonus"},
    {"환급/지원금", "Refunds & benefits"},
    {"예적금", "Savings & deposits"},
    {"투자", "Investment"},
    {"비상금", "Emergency fund"},
    {"목돈 모으기", "Lump-sum goal"},
    {"연금", "Pension"},
    {"지출", "Expense"},
    {"수입", "Income"},
    {"저축", "Savings"},
}};

// English names read back as Korean also in their plural or verb form.
constexpr std::array<Pair, 2> kEnglishVariants{{{"Expenses", "지출"}, {"Saving", "저축"}}};

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string category_label(std::string_view name, std::string_view locale) {
  std::string_view key = trimmed(name);
  if (locale == "en") {
    for (const auto& [ko, en] : kKoreanToEnglish) {
      if (key == ko) return std::string(en);
    }
    return std::string(name);
  }
  for (const auto& [ko, en] : kKoreanToEnglish) {
    if (key == en) return std::string(ko);
  }
  for (const auto& [en, ko] : kEnglishVariants) {
    if (key == en) return std::string(ko);
  }
  return std::string(name);
}

}  // namespace bilvaro::ledger
