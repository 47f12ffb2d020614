/*
 * Suggests category ids for an entry name from past entries, then from everyday keywords. History
 * rows are scored by how closely their folded names match, and the best-scoring known categories
 * come first. After them come categories whose name equals the default name of a keyword group
 * found in the name, until `limit` is reached. Keyword search uses a static index keyed by each
 * keyword's first UTF-8 character, built on first use and scanned over the folded name once.
 */
#include "api/suggest.h"

#include <algorithm>
#include <map>

namespace bilvaro::api {

namespace {

struct Keywords {
  // Matched by exact equality against category names at 690.
  const char* category;  // a default category name
  std::vector<const char*> words;
};

// Folded keywords. ASCII words of three letters or fewer must stand alone ("cu" is the
// convenience store, not part of "cucumber").
const std::vector<Keywords>& keywords() {
  // Group order is the order in which keyword suggestions are added at 687. A name matching two
  // groups gets the earlier group's category first.
  static const std::vector<Keywords> kTable = {
      {"카페/간식", {"카페",       "커피",     "스타벅스",  "이디야",     "투썸",     "메가커피",
                     "빽다방",     "컴포즈",   "폴바셋",    "할리스",     "블루보틀", "베이커리",
                     "파리바게뜨", "뚜레쥬르", "디저트",    "아이스크림", "배스킨",   "설빙",
                     "도넛",       "던킨",     "케이크",    "간식",       "라떼",     "아메리카노",
                     "cafe",       "coffee",   "starbucks", "latte",      "bakery"}},
      {"식비",
       {"식당",       "점심",     "저녁",     "아침",  "김밥",   "국밥",       "치킨",   "피자",
        "버거",       "맥도날드", "롯데리아", "배달",  "배민",   "배달의민족", "요기요", "쿠팡이츠",
        "감자탕",     "삼겹살",   "고기",     "초밥",  "라멘",   "짜장",       "분식",   "떡볶이",
        "restaurant", "lunch",    "dinner",   "pizza", "burger", "chicken"}},
      {"마트/장보기",
       {"마트", "이마트", "홈플러스", "롯데마트", "코스트코", "트레이더스", "편의점", "gs25", "cu",
        "세븐일레븐", "시장", "장보기", "하나로", "컬리", "grocery", "costco"}},
      {"교통",
       {"택시", "카카오t", "버스", "지하철", "기차", "ktx", "srt", "주유", "주차", "톨게이트",
        "하이패스", "티머니", "taxi", "uber", "subway", "metro", "parking"}},
      {"온라인쇼핑",
       {"쿠팡", "11번가", "g마켓", "지마켓", "옥션", "네이버쇼핑", "스마트스토어", "무신사", "29cm",
        "알리", "테무", "amazon", "coupang"}},
      {"생활/공과금", {"관리비", "전기", "가스", "수도", "공과금", "다이소", "세탁", "도시가스"}},
      {"주거/통신",
       {"월세", "전세", "통신", "휴대폰", "핸드폰", "인터넷", "skt", "유플러스", "rent"}},
      {"문화/여가",
       {"영화", "cgv", "메가박스", "롯데시네마", "넷플릭스", "유튜브", "티빙", "왓챠", "디즈니",
        "멜론", "스포티파이", "공연", "전시", "교보", "노래방", "netflix", "spotify", "movie"}},
      {"의료/건강",
       {"병원", "약국", "의원", "치과", "한의원", "헬스", "필라테스", "요가", "pharmacy",
        "hospital", "gym"}},
      {"뷰티/미용", {"미용실", "헤어", "네일", "올리브영", "화장품", "beauty", "salon"}},
      {"교육", {"학원", "수강", "강의", "교재", "인강", "학비", "등록금", "course"}},
      {"여행/숙박",
       {"호텔", "숙박", "에어비앤비", "야놀자", "여기어때", "항공", "대한항공", "아시아나",
        "제주항공", "여행", "airbnb", "hotel", "flight"}},
      {"반려동물", {"동물병원", "사료", "애견", "고양이", "강아지", "반려", "pet"}},
      {"경조사", {"축의금", "조의금", "부의금", "선물", "결혼식", "돌잔치", "생일", "gift"}},
  };
  return kTable;
}

// Only lowercase ASCII letters and digits count as word characters. Spaces, punctuation and every
// non-ASCII byte end a word, so "cu편의점" still matches "cu".
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The UTF-8 sequence length from its lead byte. Example: 'c' (0x63) is 1 and '카' (lead 0xEC) is 3.
std::size_t lead_length(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// The keywords indexed by their first character, so that a name is scanned once, character
// by character, against the few keywords that begin with that character.
struct KeywordIndex {
  struct Word {
    std::string_view text;
    std::size_t group;
    bool standalone;  // ASCII of three letters or fewer: must stand as a word
  };
  // Keys and texts are views into the static string literals of the table, so they stay valid for
  // the program's lifetime.
  std::map<std::string_view, std::vector<Word>> by_first;

  KeywordIndex() {
    const auto& table = keywords();
    for (std::size_t g = 0; g < table.size(); ++g) {
      for (const char* w : table[g].words) {
        std::string_view text(w);
        bool ascii =
            std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
        // Example: "gs25" is filed under "g" and is not standalone, being four letters, while "cu"
        // and "ktx" are standalone.
        by_first[text.substr(0, lead_length(text[0]))].push_back(
            {text, g, ascii && text.size() <= 3});
      }
    }
  }

  // The groups whose keywords occur in `text`, as a set of flags by group.
  std::vector<bool> groups_in(std::string_view text) const {
    std::vector<bool> hit(keywords().size(), false);
    // The scan advances whole characters, so keywords are tried only at character starts, never
    // inside a multibyte character.
    for (std::size_t i = 0; i < text.size(); i += lead_length(text[i])) {
      auto bucket = by_first.find(text.substr(i, lead_length(text[i])));
      if (bucket == by_first.end()) continue;
      for (const auto& w : bucket->second) {
        // compare fails when fewer bytes remain than the keyword has, so a keyword cut off by the
        // end of the text is not matched.
        if (hit[w.group] || text.compare(i, w.text.size(), w.text) != 0) continue;
        if (w.standalone) {
          std::size_t end = i + w.text.size();
          // Example: "cu" in "cucumber" has 'c' to its right and is skipped; in "cu 점" the space
          // allows it.
          bool left = i == 0 || !is_alnum(text[i - 1]);
          bool right = end >= text.size() || !is_alnum(text[end]);
          if (!left || !right) continue;
        }
        hit[w.group] = true;
      }
    }
    return hit;
  }
};

const KeywordIndex& keyword_index() {
  // Built once, on the first call.
  static const KeywordIndex kIndex;
  return kIndex;
}

std::string first_word(std::string_view s) {
  // Returns the text before the first space, or the whole text when there is none.
  auto e = s.find(' ');
  return std::string(s.substr(0, e));
}

}  // namespace

std::vector<std::string> suggest_categories(std::string_view name,
                                            const std::vector<HistoryRow>& history,
                                            const std::vector<CategoryRef>& categories,
                                            std::size_t limit) {
  std::string folded = fold_text(name);
  // History rows pointing at categories not in `categories` are ignored.
  auto known = [&](const std::string& id) {
    return std::any_of(categories.begin(), categories.end(),
                       [&](const CategoryRef& c) { return c.id == id; });
  };
  // History: an exact name counts ten times a similar one (one name contains the other,
  // or both start with the same word).
  std::map<std::string, std::int64_t> score;
  std::string head = first_word(folded);
  for (const auto& row : history) {
    if (!known(row.category_id) || row.name_folded.empty() || folded.empty()) continue;
    std::int64_t weight = 0;
    // Example: for "starbucks gangnam", an exact row with count 2 adds 20. A row "starbucks" with
    // count 4 is contained in the name and adds 4. The 3 is in bytes, so one three-byte Korean
    // character meets it.
    if (row.name_folded == folded) {
      weight = 10;
    } else if ((folded.size() >= 3 && row.name_folded.find(folded) != std::string::npos) ||
               (row.name_folded.size() >= 3 && folded.find(row.name_folded) != std::string::npos) ||
               (head.size() >= 3 && first_word(row.name_folded) == head)) {
      weight = 1;
    }
    if (weight) score[row.category_id] += weight * row.count;
  }
  // The map is ordered by id and the sort is stable, so tied scores keep id order.
  std::vector<std::pair<std::string, std::int64_t>> ranked(score.begin(), score.end());
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> out;
  for (const auto& [id, s] : ranked) {
    if (out.size() < limit) out.push_back(id);
  }
  // Everyday keywords, in the order of the table.
  auto hit = keyword_index().groups_in(folded);
  const auto& table = keywords();
  // A category already suggested from history is not added again.
  for (std::size_t g = 0; g < table.size() && out.size() < limit; ++g) {
    if (!hit[g]) continue;
    for (const auto& c : categories) {
      if (c.name == table[g].category && std::find(out.begin(), out.end(), c.id) == out.end()) {
        out.push_back(c.id);
      }
    }
  }
  return out;
}

}  // namespace bilvaro::api
