#include "api/suggest.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Suggest, FoldsCaseButKeepsKorean) {
  EXPECT_EQ(api::fold_text("Starbucks 강남 ÉCOLE"), "starbucks 강남 école");
  EXPECT_EQ(api::fold_text("ＧＳ２５"), "gs25");
}

TEST(Suggest, HistoryFirstThenEverydayKeywords) {
  std::vector<api::CategoryRef> cats = {
      {"food", "식비"}, {"cafe", "카페/간식"}, {"move", "교통"}, {"shop", "온라인쇼핑"}};
  std::vector<api::HistoryRow> history = {
      {"스타벅스 역삼", "shop", 1}, {"starbucks", "food", 3}, {"gone", "deleted-category", 50}};
  // Exact name beats similar names; everyday knowledge (cafe) comes after history.
  EXPECT_EQ(api::suggest_categories("STARBUCKS", history, cats),
            (std::vector<std::string>{"food", "cafe"}));
  EXPECT_EQ(api::suggest_categories("스타벅스 역삼", history, cats),
            (std::vector<std::string>{"shop", "cafe"}));
  EXPECT_EQ(api::suggest_categories("카카오T 택시", {}, cats), (std::vector<std::string>{"move"}));
  // Short ASCII keywords match only as words: "cu" is a store, "cucumber" is not.
  std::vector<api::CategoryRef> mart = {{"mart", "마트/장보기"}};
  EXPECT_EQ(api::suggest_categories("CU 역삼점", {}, mart), (std::vector<std::string>{"mart"}));
  EXPECT_TRUE(api::suggest_categories("cucumber", {}, mart).empty());
  // A renamed default category is no longer suggested by keyword.
  EXPECT_TRUE(api::suggest_categories("스타벅스", {}, {{"x", "커피값"}}).empty());
}

}  // namespace
}  // namespace bilvaro
